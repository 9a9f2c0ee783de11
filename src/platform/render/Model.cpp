#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <cstring>

#include <stb_image.h>

#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace engine {
namespace {

// Mirror X: positions and directions negate x; rotations keep w and x and negate y and z.
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
Quaternion Mirror(const Quaternion& q) { return Quaternion(q.w, q.x, -q.y, -q.z); }

// Reads accessor `index` as floats, `n` components per element (normalised integers become 0..1).
bool ReadFloats(const tinygltf::Model& g, int index, int n, std::vector<float>& out) {
    if (index < 0 || size_t(index) >= g.accessors.size()) return false;
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    if (tinygltf::GetNumComponentsInType(uint32_t(a.type)) != n || a.bufferView < 0) return false;
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& b = g.buffers[size_t(v.buffer)];
    int compSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (compSize <= 0) return false;
    size_t stride = v.byteStride ? v.byteStride : size_t(compSize * n);
    size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0 && start + stride * (a.count - 1) + size_t(compSize * n) > b.data.size()) return false;
    out.resize(a.count * size_t(n));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = b.data.data() + start + stride * i;
        for (int c = 0; c < n; ++c) {
            const unsigned char* p = e + c * compSize;
            float f = 0.f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = float(*p) / (a.normalized ? 255.f : 1.f); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = float(u) / (a.normalized ? 65535.f : 1.f);
                    break;
                }
                default: return false;
            }
            out[i * size_t(n) + size_t(c)] = f;
        }
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& g, int index, std::vector<uint32_t>& out) {
    if (index < 0 || size_t(index) >= g.accessors.size()) return false;
    const tinygltf::Accessor& a = g.accessors[size_t(index)];
    if (a.bufferView < 0) return false;
    const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
    const tinygltf::Buffer& b = g.buffers[size_t(v.buffer)];
    int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (size != 1 && size != 2 && size != 4) return false;
    size_t stride = v.byteStride ? v.byteStride : size_t(size);
    size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0 && start + stride * (a.count - 1) + size_t(size) > b.data.size()) return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = b.data.data() + start + stride * i;
        uint32_t x = 0;
        if (size == 1) x = *p;
        else if (size == 2) {
            uint16_t u;
            std::memcpy(&u, p, 2);
            x = u;
        } else std::memcpy(&x, p, 4);
        out[i] = x;
    }
    return true;
}

// Decodes embedded and external images with stb, whatever options tinygltf itself was built with.
bool DecodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0, c = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, size, &w, &h, &c, 4);
    if (!data) {
        if (err) *err += "cannot decode image \"" + image->name + "\"\n";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

std::shared_ptr<Model> Model::Load(const std::string& fullPath) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(DecodeImage, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    bool binary = fullPath.size() > 4 && fullPath.compare(fullPath.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, fullPath)
                     : loader.LoadASCIIFromFile(&g, &err, &warn, fullPath);
    if (!ok) throw ContentError("cannot read model: " + (err.empty() ? std::string("unknown error") : err));

    auto m = std::make_shared<Model>();
    for (const tinygltf::Image& img : g.images) {
        auto t = std::make_shared<Texture2D>();
        t->name = img.name;
        if (img.component == 4 && img.bits == 8) t->SetPixels(img.width, img.height, img.image);
        m->textures.push_back(t);
    }
    for (const tinygltf::Material& gm : g.materials) {
        auto mat = std::make_shared<Material>(gm.name);
        const auto& c = gm.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) mat->color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
        int ti = gm.pbrMetallicRoughness.baseColorTexture.index;
        if (ti >= 0 && size_t(ti) < g.textures.size()) {
            int src = g.textures[size_t(ti)].source;
            if (src >= 0 && size_t(src) < m->textures.size()) mat->SetMainTexture(m->textures[size_t(src)]);
        }
        mat->transparent = gm.alphaMode == "BLEND";
        mat->lit = gm.extensions.find("KHR_materials_unlit") == gm.extensions.end();
        m->materials.push_back(mat);
    }
    auto fallback = std::shared_ptr<Material>();
    for (const tinygltf::Mesh& gmesh : g.meshes) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gmesh.name;
        std::vector<int> slots;
        for (const tinygltf::Primitive& prim : gmesh.primitives) {
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                Log::Warning("model \"" + fullPath + "\": mesh \"" + gmesh.name + "\" has a primitive that is not triangles; skipped");
                continue;
            }
            auto pos = prim.attributes.find("POSITION");
            std::vector<float> p, n, t;
            if (pos == prim.attributes.end() || !ReadFloats(g, pos->second, 3, p))
                throw ContentError("mesh \"" + gmesh.name + "\": no readable positions");
            size_t count = p.size() / 3;
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
                if (!ReadFloats(g, it->second, 3, n) || n.size() != p.size()) n.clear();
            if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
                if (!ReadFloats(g, it->second, 2, t) || t.size() != count * 2) t.clear();
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!ReadIndices(g, prim.indices, idx)) throw ContentError("mesh \"" + gmesh.name + "\": unreadable indices");
            } else {
                idx.resize(count);
                for (size_t i = 0; i < count; ++i) idx[i] = uint32_t(i);
            }
            uint32_t base = uint32_t(mesh->vertices.size());
            bool haveNormals = !n.empty();
            for (size_t i = 0; i < count; ++i) {
                mesh->vertices.push_back(Mirror(Vector3(p[i * 3], p[i * 3 + 1], p[i * 3 + 2])));
                mesh->normals.push_back(haveNormals ? Mirror(Vector3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2])) : Vector3(0));
                // The engine's texture coordinates start at the image's bottom-left corner (as the
                // primitives and the GL upload have them); glTF's start at the top-left.
                mesh->uv.push_back(t.empty() ? Vector2(0) : Vector2(t[i * 2], 1.f - t[i * 2 + 1]));
            }
            Mesh::SubMesh sub{uint32_t(mesh->indices.size()), uint32_t(idx.size() / 3 * 3)};
            for (size_t i = 0; i < sub.indexCount; ++i) {
                if (idx[i] >= count) throw ContentError("mesh \"" + gmesh.name + "\": index out of range");
                mesh->indices.push_back(base + idx[i]);
            }
            mesh->subMeshes.push_back(sub);
            int matIndex = prim.material;
            if (matIndex < 0 || size_t(matIndex) >= m->materials.size()) {
                if (!fallback) {
                    fallback = std::make_shared<Material>("Default");
                    m->materials.push_back(fallback);
                }
                matIndex = int(m->materials.size()) - 1;
                for (size_t k = 0; k < m->materials.size(); ++k)
                    if (m->materials[k] == fallback) matIndex = int(k);
            }
            slots.push_back(matIndex);
            if (!haveNormals) {
                // Normals of this primitive only; the others keep theirs.
                Mesh part;
                part.vertices.assign(mesh->vertices.begin() + base, mesh->vertices.end());
                for (size_t i = 0; i < sub.indexCount; ++i) part.indices.push_back(idx[i]);
                part.RecalculateNormals();
                std::copy(part.normals.begin(), part.normals.end(), mesh->normals.begin() + base);
            }
        }
        mesh->Apply();
        m->meshes.push_back(mesh);
        m->meshMaterials.push_back(slots);
    }

    // Nodes in parent-before-child order, from the default scene's roots (or every parentless node).
    std::vector<int> parentOf(g.nodes.size(), -1);
    for (size_t i = 0; i < g.nodes.size(); ++i)
        for (int c : g.nodes[i].children)
            if (c >= 0 && size_t(c) < g.nodes.size()) parentOf[size_t(c)] = int(i);
    std::vector<int> roots;
    int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (size_t(sceneIndex) < g.scenes.size()) roots = g.scenes[size_t(sceneIndex)].nodes;
    else
        for (size_t i = 0; i < g.nodes.size(); ++i)
            if (parentOf[i] < 0) roots.push_back(int(i));
    std::vector<std::pair<int, int>> stack;  // (glTF node, parent index in m->nodes)
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, -1});
    std::vector<bool> seen(g.nodes.size(), false);
    while (!stack.empty()) {
        auto [gi, parent] = stack.back();
        stack.pop_back();
        if (gi < 0 || size_t(gi) >= g.nodes.size() || seen[size_t(gi)]) continue;  // a cycle is bad content
        seen[size_t(gi)] = true;
        const tinygltf::Node& gn = g.nodes[size_t(gi)];
        Node node;
        node.name = gn.name;
        node.parent = parent;
        node.mesh = gn.mesh >= 0 && size_t(gn.mesh) < m->meshes.size() ? gn.mesh : -1;
        if (gn.matrix.size() == 16) {
            Matrix4 mat;
            for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = float(gn.matrix[size_t(i)]);
            Vector3 skew;
            Vector4 persp;
            glm::decompose(mat, node.scale, node.rotation, node.position, skew, persp);
        } else {
            if (gn.translation.size() == 3) node.position = {float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])};
            if (gn.rotation.size() == 4)
                node.rotation = Quaternion(float(gn.rotation[3]), float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2]));
            if (gn.scale.size() == 3) node.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
        }
        node.position = Mirror(node.position);
        node.rotation = Mirror(node.rotation);
        int self = int(m->nodes.size());
        m->nodes.push_back(node);
        for (auto c = gn.children.rbegin(); c != gn.children.rend(); ++c) stack.push_back({*c, self});
    }
    return m;
}

GameObject* Model::Instantiate(Scene& scene, Transform* parent) const {
    int rootCount = 0;
    for (const Node& n : nodes) rootCount += n.parent < 0;
    GameObject* root = nullptr;
    if (rootCount != 1) {
        root = scene.CreateObject(name.empty() ? std::string("Model") : name, parent);
        parent = &root->transform();
    }
    std::vector<GameObject*> made(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        Transform* p = n.parent >= 0 ? &made[size_t(n.parent)]->transform() : parent;
        GameObject* g = scene.CreateObject(n.name, p);
        g->transform().SetLocalPosition(n.position);
        g->transform().SetLocalRotation(n.rotation);
        g->transform().SetLocalScale(n.scale);
        if (n.mesh >= 0) {
            auto* r = g->AddComponent<MeshRenderer>();
            r->mesh = meshes[size_t(n.mesh)];
            std::vector<std::shared_ptr<Material>> slots;
            for (int mi : meshMaterials[size_t(n.mesh)]) slots.push_back(materials[size_t(mi)]);
            r->SetSharedMaterials(std::move(slots));
        }
        made[i] = g;
        if (!root) root = g;
    }
    if (!root) root = scene.CreateObject(name.empty() ? std::string("Model") : name, parent);
    return root;
}

std::shared_ptr<Mesh> Model::FindMesh(const std::string& meshName) const {
    for (auto& m : meshes)
        if (m->name == meshName) return m;
    return nullptr;
}

std::shared_ptr<Material> Model::FindMaterial(const std::string& materialName) const {
    for (auto& m : materials)
        if (m->name == materialName) return m;
    return nullptr;
}

}  // namespace engine
