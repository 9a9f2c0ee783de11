// A ribbon left behind a moving object (sword strikes, bullet streaks). While `emitting`, LateUpdate
// records the object's position whenever it has moved `minVertexDistance`; points older than `time`
// seconds of game time fade out. Headless runs keep the same points; only drawing is absent.
#pragma once

#include <array>

#include "platform/core/FieldIO.h"
#include "platform/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    static constexpr int kMaxPoints = 256;  // the oldest point is dropped when full

    bool emitting = true;
    float time = 0.5f;               // seconds a point lives, > 0
    float startWidth = 0.2f;         // metres at the head, >= 0
    float endWidth = 0.f;            // metres at the tail, >= 0
    float minVertexDistance = 0.1f;  // metres between recorded points, > 0
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    std::shared_ptr<Material> materialAsset;  // authored material, becomes the shared one on wake

    void Awake() override;
    void LateUpdate() override;
    bool WorldBounds(Bounds& out) const override;
    RendererKind kind() const override { return RendererKind::Trail; }

    // Recorded points, oldest first (the object's current position is drawn after them).
    int positionCount() const { return count_; }
    Vector3 GetPosition(int index) const;
    double GetPointTime(int index) const;  // game time the point was recorded
    void Clear();

    FIELDS(TrailRenderer, emitting, time, startWidth, endWidth, minVertexDistance, startColor, endColor,
           materialAsset)

private:
    struct Point {
        Vector3 position;
        double time;
    };
    const Point& At(int index) const { return points_[size_t((head_ + index) % kMaxPoints)]; }
    std::array<Point, kMaxPoints> points_{};
    int head_ = 0, count_ = 0;
};

}  // namespace engine
