/*
 * Records the path in a fixed ring, where head_ is the oldest point and count_ the number alive.
 * LateUpdate drops old points before it looks at `emitting`, so a trail switched off still fades.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/Time.h"

namespace engine {

void TrailRenderer::Awake() {
    if (materialAsset && shared_.empty()) SetSharedMaterial(materialAsset);
}

void TrailRenderer::LateUpdate() {
    double now = Time::time;
    // Fade: drop points that outlived the trail's time.
    while (count_ > 0 && now - At(0).time > double(time)) {
        head_ = (head_ + 1) % kMaxPoints;
        --count_;
    }
    if (!emitting) return;
    Vector3 p = transform().position();
    if (count_ > 0 && glm::distance(At(count_ - 1).position, p) < minVertexDistance) return;
    if (count_ == kMaxPoints) {
        head_ = (head_ + 1) % kMaxPoints;
        --count_;
    }
    // With head_ 250 and count_ 10 the slot is 260 % 256 = 4.
    points_[size_t((head_ + count_) % kMaxPoints)] = {p, now};
    ++count_;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < count_ ? At(index).position : Vector3(0);
}
double TrailRenderer::GetPointTime(int index) const { return index >= 0 && index < count_ ? At(index).time : 0.0; }

void TrailRenderer::Clear() { head_ = count_ = 0; }

bool TrailRenderer::WorldBounds(Bounds& out) const {
    if (count_ == 0) return false;
    out = {transform().position(), Vector3(0)};
    for (int i = 0; i < count_; ++i) out.Encapsulate(At(i).position);
    // Half the wider end on each side, as the points mark the ribbon's middle.
    out.extents += Vector3(std::max(startWidth, endWidth) * 0.5f);
    return true;
}

}  // namespace engine
