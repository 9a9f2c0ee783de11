// Puts the robot's hands on the gun while aiming: in each inverse-kinematics pass of the robot's
// animator (OnAnimatorIK, after the pose of the frame) it sets both hand goals, or lets them go.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

// One hand's goal.
struct IK {
    float PositionWeight = 1;  // 0..1
    float RotationWeight = 1;  // 0..1
    engine::Ref<engine::Transform> Target;  // where the hand is pulled to
    FIELDS(IK, PositionWeight, RotationWeight, Target)
};

class PlayerController;

class IKControl : public engine::Component {
public:
    IK LeftHandIK;
    IK RightHandIK;
    engine::Animator* animator = nullptr;  // found at start

    void Start() override;
    void OnAnimatorIK(int layer) override;

    FIELDS(IKControl, LeftHandIK, RightHandIK)

private:
    void SetGoal(engine::AvatarIKGoal goal, const IK& ik, bool aiming);
    PlayerController* controller_ = nullptr;
};
