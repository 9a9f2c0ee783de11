/*
 * Places the camera rig each LateUpdate, after setting the field of view from Speed. With Switch
 * at 0 the rig trails the target, turning smoothly to its yaw and moving closer when something
 * blocks the view; other values select a view from cameraSwitchView.
 */
#include "player/FollowCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/ShakeObject.h"

using namespace engine;

void FollowCamera::Start() {
    if (GameObject* t = Target.get()) target = &t->transform();
    camera_ = gameObject().GetComponentInChildren<Camera>(true);
    shake_ = GetComponent<ShakeObject>();
}

float FollowCamera::FieldOfViewFor(float speed) {
    // Every 10 units of speed add 1 to the base angle, up to the maximum; a negative speed stays
    // at the base.
    return Mathf::Clamp(speed / 10.f + k_BaseFieldOfView, k_BaseFieldOfView, k_MaxFieldOfView);
}

float FollowCamera::AdjustLineOfSight(Vector3 from, Vector3 direction) {
    RaycastHit hit;
    // A zero mask turns the obstacle test off, and the full distance is used.
    if (lineOfSightMask != 0 &&
        Physics::Raycast(from, direction, hit, distance, lineOfSightMask, QueryTriggerInteraction::Ignore))
        return hit.distance;
    return distance;
}

void FollowCamera::LateUpdate() {
    if (camera_) camera_->fieldOfView = FieldOfViewFor(Speed);
    float dt = Time::deltaTime;

    if (Switch != 0) {
        // Switch counts from 1, so 1 selects view 0. An index out of range or an empty view leaves
        // the rig where it stands.
        int index = Switch - 1;
        if (index < 0 || index >= int(cameraSwitchView.size())) return;
        Transform* view = cameraSwitchView[size_t(index)].get();
        if (!view) return;
        transform().SetPosition(view->position());
        // Position jumps at once while rotation eases; the clamp keeps a long frame from turning
        // past the view.
        transform().SetRotation(Quat::Slerp(transform().rotation(), view->rotation(), Mathf::Clamp01(dt * k_ViewTurnRate)));
        return;
    }

    Transform* t = target.get();
    if (!t) return;
    float yaw = Mathf::SmoothDampAngle(transform().eulerAngles().y, t->eulerAngles().y, yVelocity, smooth, dt);
    transform().SetEulerAngles(Vector3(Angle, yaw, 0));
    // Taken from the rotation just set, so the rig is placed behind the new yaw, not the previous
    // frame's.
    Vector3 back = transform().rotation() * Vector3(0, 0, -1);
    Vector3 pivot = t->position() + Vector3(0, height, 0);
    Vector3 placed = pivot + back * AdjustLineOfSight(pivot, back);
    // The rig is set outright here, after the shake's nudge in Update: keep that nudge, or a shake
    // would never show while following.
    if (const ShakeObject* s = shake_.get()) placed += s->frameOffset();
    transform().SetPosition(placed);
}
