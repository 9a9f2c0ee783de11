/*
 * Start looks up the animator and controller on the same object, and each animator pass then reads
 * the controller's shootingMode to set both hand goals.
 */
#include "player/IKControl.h"

#include "platform/core/GameObject.h"
#include "player/PlayerController.h"

using namespace engine;

void IKControl::Start() {
    animator = GetComponent<Animator>();
    controller_ = GetComponent<PlayerController>();
}

void IKControl::SetGoal(AvatarIKGoal goal, const IK& ik, bool aiming) {
    Transform* t = ik.Target.get();
    if (aiming && t) {
        animator->SetIKPositionWeight(goal, ik.PositionWeight);
        animator->SetIKRotationWeight(goal, ik.RotationWeight);
        animator->SetIKPosition(goal, t->position());
        animator->SetIKRotation(goal, t->rotation());
    } else {
        // Zero weights let the hand follow the animation; a hand without a Target ends here even
        // while aiming.
        animator->SetIKPositionWeight(goal, 0.f);
        animator->SetIKRotationWeight(goal, 0.f);
    }
}

void IKControl::OnAnimatorIK(int) {
    if (!animator) return;
    bool aiming = controller_ && controller_->shootingMode;
    SetGoal(AvatarIKGoal::LeftHand, LeftHandIK, aiming);
    SetGoal(AvatarIKGoal::RightHand, RightHandIK, aiming);
}
