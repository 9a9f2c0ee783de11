/*
 * Computes what drawing and culling need from raw geometry: bounds, normals, usable joint weights
 * and a box per joint. Apply does it in a fixed order, since the joint boxes rely on weights
 * already cleaned and normalised, and it raises the version last.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <limits>

namespace engine {

Bounds Bounds::Transformed(const Matrix4& m) const {
    // Arvo's method: the world extents are the local extents through the absolute rotation-scale.
    Bounds out;
    out.center = Vector3(m * Vector4(center, 1.f));
    for (int row = 0; row < 3; ++row) {
        // The centre above takes the translation, the extents none. A quarter turn about y makes
        // extents (1, 2, 3) into (3, 2, 1).
        float e = 0.f;
        for (int col = 0; col < 3; ++col) e += std::fabs(m[col][row]) * extents[col];
        out.extents[row] = e;
    }
    return out;
}

void Bounds::Encapsulate(const Vector3& p) {
    // Both corners are taken before center changes, because min() and max() are computed from it.
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::Apply() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Vector3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    // A wrong count discards every normal, so a caller that mixes given and missing normals must
    // fill the gaps before Apply.
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (!uv.empty() && uv.size() != vertices.size()) uv.resize(vertices.size(), Vector2(0));
    if (subMeshes.empty()) subMeshes.push_back({0, uint32_t(indices.size())});
    if (!boneWeights.empty()) boneWeights.resize(vertices.size());
    // Without bind poses the joint indices cannot be checked, so weights stay as given until an
    // Apply that has them.
    if (!boneWeights.empty() && !bindposes.empty()) {
        for (BoneWeights& w : boneWeights) {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k) {
                if (!(w.weight[k] > 0.f) || w.index[k] >= bindposes.size()) {  // NaN too
                    w.weight[k] = 0.f;
                    w.index[k] = 0;
                }
                sum += w.weight[k];
            }
            if (sum <= 0.f) {  // no usable weight: follow the first joint
                w = BoneWeights();
                continue;
            }
            // With 0.5, 0.3 and a dropped 0.2 the sum is 0.8, giving 0.625 and 0.375.
            for (float& f : w.weight) f /= sum;
        }
    }
    jointBoxes_.clear();
    if (skinned()) {
        const float big = std::numeric_limits<float>::max();
        std::vector<Vector3> lo(bindposes.size(), Vector3(big)), hi(bindposes.size(), Vector3(-big));
        for (size_t i = 0; i < vertices.size(); ++i) {
            const BoneWeights& w = boneWeights[i];
            for (int k = 0; k < 4; ++k) {
                if (w.weight[k] <= 0.f) continue;
                Vector3 p = Vector3(bindposes[w.index[k]] * Vector4(vertices[i], 1.f));
                lo[w.index[k]] = glm::min(lo[w.index[k]], p);
                hi[w.index[k]] = glm::max(hi[w.index[k]], p);
            }
        }
        // A joint that moves no vertex still has its inverted start values, lo above hi, and gets
        // no box.
        for (size_t j = 0; j < bindposes.size(); ++j)
            if (lo[j].x <= hi[j].x) jointBoxes_.push_back({int(j), {(lo[j] + hi[j]) * 0.5f, (hi[j] - lo[j]) * 0.5f}});
    }
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left unnormalised, the cross product is as long as twice the triangle's area, so large
        // faces count for more in a shared vertex's normal.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        float len = glm::length(n);
        n = len > 0.f ? n / len : Vector3(0, 1, 0);
    }
}

}  // namespace engine
