// A polyline of given points (aim lines, lasers), drawn as a camera-facing strip. Points are world
// positions, or local to the object when useWorldSpace is false. Nothing runs per frame.
#pragma once

#include "platform/core/FieldIO.h"
#include "platform/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;          // joins the last point to the first
    float startWidth = 0.1f;    // metres, >= 0
    float endWidth = 0.1f;      // metres, >= 0
    Color startColor = Color::White();
    Color endColor = Color::White();
    std::shared_ptr<Material> materialAsset;

    void Awake() override;
    bool WorldBounds(Bounds& out) const override;
    RendererKind kind() const override { return RendererKind::Line; }

    int positionCount() const { return int(positions.size()); }
    void SetPositionCount(int n) { positions.resize(size_t(std::max(n, 0)), Vector3(0)); }
    // Out-of-range indices are ignored (content and game code may race a count change).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    Vector3 WorldPosition(int index) const;

    FIELDS(LineRenderer, positions, useWorldSpace, loop, startWidth, endWidth, startColor, endColor, materialAsset)
};

}  // namespace engine
