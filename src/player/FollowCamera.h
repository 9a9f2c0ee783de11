// The follow camera rig outside aim mode: every frame after animation (LateUpdate) it stands behind
// and above its target at a fixed pitch, its yaw smoothed towards the target's, pulled in front of
// whatever blocks the line of sight; or it holds one of the fixed view points.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "player/ShakeObject.h"

namespace engine {
class Camera;
}

class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;  // the followed object
    engine::Ref<engine::Transform> target;   // its transform, taken from Target at start
    float smooth = 0.3f;    // seconds the yaw takes to settle, > 0
    float distance = 5;     // longest distance of the rig from the pivot, units, >= 0
    float height = 1;       // pivot height above the target's origin, units
    float Angle = 20;       // pitch of the rig, degrees (positive looks down)
    std::vector<engine::Ref<engine::Transform>> cameraSwitchView;  // fixed view points for Switch
    int lineOfSightMask = 0;  // layers that block the line of sight (none by default)
    float yVelocity = 0;      // yaw smoothing state, degrees per second
    int Switch = 0;           // 0 follow; k > 0 holds the fixed view cameraSwitchView[k - 1]
    float Speed = 0;          // speed figure that widens the field of view

    static constexpr float k_BaseFieldOfView = 60, k_MaxFieldOfView = 90;  // degrees
    static constexpr float k_ViewTurnRate = 5;  // per second, towards a fixed view's rotation

    void Start() override;
    void LateUpdate() override;
    // Distance from `target` along `direction` at which the rig may stand: the first blocking hit
    // within `distance`, otherwise `distance`.
    float AdjustLineOfSight(engine::Vector3 target, engine::Vector3 direction);
    // clamp(Speed / 10 + 60, 60, 90): the vertical field of view for a speed figure.
    static float FieldOfViewFor(float speed);

    FIELDS(FollowCamera, Target, smooth, distance, height, Angle, cameraSwitchView, lineOfSightMask, yVelocity,
           Switch, Speed)

private:
    engine::Camera* camera_ = nullptr;  // first camera on the rig or below it
    engine::Ref<ShakeObject> shake_;     // the rig's shake, if it has one
};
