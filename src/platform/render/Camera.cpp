/*
 * Keeps a depth-ordered list of enabled cameras and converts points between world, viewport and
 * screen space. Cameras enter the list in OnEnable and leave it in OnDisable or on destruction.
 * Screen conversions go through the viewport ones, which share the same clamped field of view and
 * aspect, so both directions agree.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"

namespace engine {
namespace {
// A static inside the function exists from its first use, whatever order other statics are built
// in. The pointers do not own the cameras.
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> c;
    return c;
}
void Remove(Camera* cam) {
    auto& c = enabledCameras();
    c.erase(std::remove(c.begin(), c.end(), cam), c.end());
}
}  // namespace

void Camera::OnEnable() {
    auto& c = enabledCameras();
    if (std::find(c.begin(), c.end(), this) != c.end()) return;
    // upper_bound inserts behind equal depths: a new 0 among 0, 0, 1 lands at index 2, so earlier
    // cameras stay first.
    auto at = std::upper_bound(c.begin(), c.end(), depth, [](float d, Camera* o) { return d < o->depth; });
    c.insert(at, this);
}
void Camera::OnDisable() { Remove(this); }
Camera::~Camera() { Remove(this); }

// The result is the live list, so enabling or disabling a camera while looping over it invalidates
// the loop's iterators.
const std::vector<Camera*>& Camera::allCameras() {
    auto& c = enabledCameras();
    // Depth may change after enabling: an insertion sort keeps equal depths in order and allocates nothing.
    for (size_t i = 1; i < c.size(); ++i)
        for (size_t j = i; j > 0 && c[j]->depth < c[j - 1]->depth; --j) std::swap(c[j], c[j - 1]);
    return c;
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : enabledCameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// The floor of one pixel keeps aspect() and the screen conversions from dividing by zero when the
// window or rect is empty.
float Camera::pixelWidth() const { return std::max(1.f, float(Screen::width()) * rect.z); }
float Camera::pixelHeight() const { return std::max(1.f, float(Screen::height()) * rect.w); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }

// Built from position and rotation alone, so the object's scale does not distort the view.
Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Matrix4 m = glm::mat4_cast(t.rotation());
    m[3] = Vector4(t.position(), 1.f);
    return glm::inverse(m);
}

Matrix4 Camera::projectionMatrix() const {
    float fov = Mathf::Clamp(fieldOfView, 1.f, 179.f) * Mathf::Deg2Rad;
    float n = std::max(nearClipPlane, 1e-4f);
    // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives a far plane of 0.3003.
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * view;
    // Points behind the camera keep their side of the screen so a caller can tell them apart by z.
    float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    // With rect (0.5, 0, 0.5, 1) on a screen 1920 wide, viewport x 0.5 becomes 960 + 480 = 1440.
    return {float(Screen::width()) * rect.x + v.x * pixelWidth(),
            float(Screen::height()) * rect.y + v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // In view space, a point at distance z lies on the frustum's cross-section of half height z·tan(fov/2).
    float halfH = std::tan(Mathf::Clamp(fieldOfView, 1.f, 179.f) * Mathf::Deg2Rad * 0.5f);
    float halfW = halfH * aspect();
    // At 60 degrees and z 10 the half height is about 5.77, so viewport y 1 lies 5.77 above the
    // axis and y 0.5 on it.
    Vector3 local((viewport.x * 2.f - 1.f) * halfW * viewport.z, (viewport.y * 2.f - 1.f) * halfH * viewport.z,
                  viewport.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Vector3 v((screen.x - float(Screen::width()) * rect.x) / pixelWidth(),
              (screen.y - float(Screen::height()) * rect.y) / pixelHeight(), screen.z);
    return ViewportToWorldPoint(v);
}

// The z passed in is ignored; the ray is aimed through the point at depth 1.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Vector3 through = ViewportToWorldPoint({viewport.x, viewport.y, 1.f});
    Vector3 origin = transform().position();
    Vector3 dir = through - origin;
    // Start on the near plane, as a pick ray should not hit what lies between the eye and the plane.
    float alongForward = glm::dot(dir, transform().forward());
    Ray r(origin, dir);
    // Off-axis rays must travel further to reach the plane: at 45 degrees dir is 1.414 long, so
    // near 0.3 means 0.424 along a unit direction.
    if (alongForward > 1e-6f) r.origin = origin + r.direction * (nearClipPlane / alongForward * glm::length(dir));
    return r;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay({(screen.x - float(Screen::width()) * rect.x) / pixelWidth(),
                               (screen.y - float(Screen::height()) * rect.y) / pixelHeight(), 0.f});
}

}  // namespace engine
