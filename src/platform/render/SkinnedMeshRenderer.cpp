/*
 * Computes on the CPU where a skinned mesh stands in its current pose. BoneMatrix picks a joint's
 * transform, JointMatrix adds the bind pose, and SkinVertices blends the results by weight, while
 * WorldBounds needs only BoneMatrix.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"

namespace engine {

const Matrix4& SkinnedMeshRenderer::BoneMatrix(int j) const {
    // The cast turns a negative `j` into a huge index, so it too falls back to the renderer's
    // transform.
    const Transform* bone = size_t(j) < bones.size() ? bones[size_t(j)].get() : nullptr;
    return bone ? bone->localToWorldMatrix() : transform().localToWorldMatrix();
}

// The bind pose acts first, taking a mesh vertex into the joint's space; the bone then takes it to
// the world. Needs a mesh, and `j` within its bind poses.
Matrix4 SkinnedMeshRenderer::JointMatrix(int j) const { return BoneMatrix(j) * mesh->bindposes[size_t(j)]; }

void SkinnedMeshRenderer::ComputeJointMatrices(Matrix4* out) const {
    const int n = jointCount();
    for (int j = 0; j < n; ++j) out[j] = JointMatrix(j);
}

void SkinnedMeshRenderer::SkinVertices(std::vector<Vector3>& positions, std::vector<Vector3>* normals) const {
    positions.clear();
    if (normals) normals->clear();
    if (!mesh) return;
    const size_t count = mesh->vertices.size();
    positions.resize(count);
    if (normals) normals->resize(count);
    if (!mesh->skinned()) {  // a rigid mesh: only the renderer's own transform
        const Matrix4& m = transform().localToWorldMatrix();
        const glm::mat3 n(m);  // as the GPU turns normals
        for (size_t i = 0; i < count; ++i) {
            positions[i] = Vector3(m * Vector4(mesh->vertices[i], 1.f));
            if (normals) (*normals)[i] = glm::normalize(n * mesh->normals[i]);
        }
        return;
    }
    // Must be sized first, as ComputeJointMatrices writes one matrix per joint without checking
    // the room.
    joints_.resize(size_t(jointCount()));
    ComputeJointMatrices(joints_.data());
    for (size_t i = 0; i < count; ++i) {
        const BoneWeights& w = mesh->boneWeights[i];
        Matrix4 skin(0.f);
        // Weights 0.75 and 0.25 on joints that shift x by 4 and 0 give a shift of 3. The weights
        // are not rescaled here.
        for (int k = 0; k < 4; ++k) skin += w.weight[k] * joints_[w.index[k]];
        positions[i] = Vector3(skin * Vector4(mesh->vertices[i], 1.f));
        if (normals) {
            Vector3 n = glm::mat3(skin) * mesh->normals[i];
            // Opposed joints can cancel a normal to zero length; straight up then replaces a
            // division by zero.
            float len = glm::length(n);
            (*normals)[i] = len > 0.f ? n / len : Vector3(0, 1, 0);
        }
    }
}

bool SkinnedMeshRenderer::WorldBounds(Bounds& out) const {
    if (!mesh || mesh->vertices.empty()) return false;
    if (!mesh->skinned() || mesh->jointBoxes().empty()) return MeshRenderer::WorldBounds(out);
    Vector3 lo(0.f), hi(0.f);
    bool first = true;
    for (const Mesh::JointBox& jb : mesh->jointBoxes()) {
        Bounds b = jb.box.Transformed(BoneMatrix(jb.joint));  // the box is in the joint's space already
        // The first box replaces the zero start values, which would otherwise pull the world
        // origin into the result.
        lo = first ? b.min() : glm::min(lo, b.min());
        hi = first ? b.max() : glm::max(hi, b.max());
        first = false;
    }
    out.center = (lo + hi) * 0.5f;
    out.extents = (hi - lo) * 0.5f;
    return true;
}

}  // namespace engine
