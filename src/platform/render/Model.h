// A model from a glTF 2.0 file (tinygltf): its meshes, materials (glTF names kept), textures and node
// hierarchy. Instantiate builds the objects, with a MeshRenderer on every node that has a mesh.
// glTF is right-handed; the engine's world is left-handed (+Z forward, +X right), so X is mirrored
// on load. The triangles keep their corner order, so the front faces the renderer culls by are the
// ones whose cross(b - a, c - a) points outwards in engine axes: the game's generators write their
// files that way (clockwise seen from outside in glTF's axes, the opposite of glTF's own rule).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class Model {
public:
    struct Node {
        std::string name;
        int parent = -1;  // index into nodes, -1 for a root; parents come before children
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        int mesh = -1;    // index into meshes
        int skin = -1;    // index into skins: the mesh is bent by that skin's joints
    };
    // The joints of a skinned mesh, as node indices in the mesh's joint order.
    struct Skin {
        std::string name;
        std::vector<int> joints;
    };

    std::string name;
    std::vector<Node> nodes;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::vector<int>> meshMaterials;  // per mesh, the material index of each sub-mesh
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture2D>> textures;
    std::vector<Skin> skins;

    // Reads a .gltf or .glb file; throws ContentError with the reason.
    static std::shared_ptr<Model> Load(const std::string& fullPath);

    // Builds the objects under `parent` (or as one new root named after the model when the file has
    // several roots); returns the root. Renderers share this model's materials; a node with a skin
    // gets a SkinnedMeshRenderer whose bones are the objects made for the skin's joints.
    GameObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;

    std::shared_ptr<Mesh> FindMesh(const std::string& meshName) const;
    std::shared_ptr<Material> FindMaterial(const std::string& materialName) const;
};

}  // namespace engine
