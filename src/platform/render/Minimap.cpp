#include "platform/render/Minimap.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace engine {

void Minimap::Awake() { camera_ = GetComponent<Camera>(); }

void Minimap::OnEnable() { Refresh(); }

void Minimap::Refresh() {
    const int bit = 1 << markerLayer;
    for (Camera* cam : Camera::allCameras()) {
        if (cam == camera_.get()) cam->cullingMask |= bit;
        else cam->cullingMask &= ~bit;
    }
}

void Minimap::LateUpdate() {
    // Cameras switched on since the last frame (a form's rig) must not see the dots either.
    Refresh();
    Transform* t = target.get();
    if (!t) return;
    const Vector3 at = t->position();
    Vector3 heading = rotateWithTarget ? t->forward() : Vector3(0, 0, 1);
    heading.y = 0.f;
    if (glm::dot(heading, heading) < 1e-6f) heading = Vector3(0, 0, 1);  // target pointing straight up or down
    transform().SetPosition(at + Vector3(0.f, height, 0.f));
    transform().LookAt(at, glm::normalize(heading));
}

}  // namespace engine
