// A view of the scene: perspective projection, clear colour, the layers it draws, and the conversions
// between world, viewport (0..1) and screen (pixels from the bottom-left) points. The enabled camera
// with the highest depth renders last; Camera::main() is the one tagged "MainCamera" (or the first).
#pragma once

#include "platform/core/FieldIO.h"
#include "platform/render/Ray.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.f;     // vertical, degrees, 1..179
    float nearClipPlane = 0.3f;   // metres, > 0
    float farClipPlane = 1000.f;  // metres, > nearClipPlane
    float depth = 0.f;            // cameras draw in ascending depth
    bool clearColor = true;       // false: keep what earlier cameras drew, clear only depth
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    int cullingMask = -1;         // bit per layer 0..31
    Vector4 rect{0, 0, 1, 1};     // viewport x, y, width, height as fractions of the screen
    // Whether this view draws the main light's shadow map and its surfaces take shadows. A view from
    // far above (a map) has nothing in the map's reach and would only pay for drawing it again.
    bool shadows = true;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    // Size of the view in pixels: the screen (Screen::width/height, the window's drawable) times `rect`.
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;  // view space looks along +Z, +Y up
    Matrix4 projectionMatrix() const;     // clip space of GL: z -1..1
    Matrix4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    // x, y in pixels from the bottom-left corner, z the distance in front of the camera (negative behind).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;  // x, y in 0..1 on screen, z as above
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;    // z: distance in front of the camera
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    static Camera* main();
    // Enabled cameras in ascending depth (stable for equal depths).
    static const std::vector<Camera*>& allCameras();

    FIELDS(Camera, fieldOfView, nearClipPlane, farClipPlane, depth, clearColor, backgroundColor, cullingMask, rect,
           shadows)
};

}  // namespace engine
