// A mesh bent by joints: every vertex follows up to four bone transforms by its weights. The GL
// render service skins on the GPU from a joint palette it fills each frame, after LateUpdate, from
// the bones' world matrices, so what the Animator posed that frame is what is drawn; instanced and
// shadowed like rigid meshes. Everything here is plain CPU work on the bones' transforms, so headless
// runs keep the same poses and bounds without any GL. Model::Instantiate makes one for each glTF
// node with a skin.
#pragma once

#include <vector>

#include "platform/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    // One per joint of the mesh, in the mesh's joint order (its bind poses' order). A joint whose
    // bone is gone, or has none, follows this renderer's own transform.
    std::vector<Ref<Transform>> bones;
    // First joint slot in the render service's palette this frame; -1 when not drawn skinned.
    int paletteSlot = -1;

    // The joint matrices of the current pose, world space: bone world matrix times its bind pose.
    // `out` takes one per bind pose of the mesh.
    void ComputeJointMatrices(Matrix4* out) const;
    int jointCount() const { return mesh ? int(mesh->bindposes.size()) : 0; }
    // The world matrix joint `j` carries its vertices by in the current pose.
    Matrix4 JointMatrix(int j) const;
    // Joint `j`'s own world matrix: its bone's, or this renderer's when the bone is missing.
    const Matrix4& BoneMatrix(int j) const;

    // The skinned vertices in world space, by the same sums the GPU does: for vertex v,
    // sum over its four joints k of weight_k * joint_k * v (normals by the joints' rotation part).
    // A mesh without a skin is only carried by this renderer's transform. For hit tests, baking and
    // tests; not run per frame by the renderer. Reuses the vectors' storage.
    void SkinVertices(std::vector<Vector3>& positions, std::vector<Vector3>* normals = nullptr) const;

    // World box of the current pose: the mesh's per-joint boxes carried by their posed joints, so a
    // bent or stretched limb stays inside without skinning a vertex. A mesh without a skin gives its
    // rigid bounds.
    bool WorldBounds(Bounds& out) const override;
    RendererKind kind() const override { return RendererKind::SkinnedMesh; }

    FIELDS_WITH_BASE(SkinnedMeshRenderer, MeshRenderer, bones)

private:
    mutable std::vector<Matrix4> joints_;  // SkinVertices' scratch, kept between calls
};

}  // namespace engine
