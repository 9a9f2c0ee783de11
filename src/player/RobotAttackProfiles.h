// Each robot's own attacks: its clips, hit boxes and damage figures and its gun's figures, one
// profile per robot number. On the robot's root beside PlayerController; Awake hands the profile of
// the chosen robot (GameManager.CurrentPlayer) to the controller, before the controller's Start
// swaps the clips in.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "player/PlayerController.h"

struct RobotAttackProfile {
    std::vector<PlayerController::AnimationOverrideBaseAttack> BaseAttackAnimationOverrideController;
    std::vector<PlayerController::AnimationOverride> SpecialAnimationOverrideController;
    int maxSpecialState = 3;      // specials drawn from 1..maxSpecialState
    float DamageShooting = 30.f;  // health points a burst sends when it starts, >= 0
    float fireRate = 5.f;         // bullets per second, >= 0
    FIELDS(RobotAttackProfile, BaseAttackAnimationOverrideController, SpecialAnimationOverrideController,
           maxSpecialState, DamageShooting, fireRate)
};

class RobotAttackProfiles : public engine::Component {
public:
    std::vector<RobotAttackProfile> Robots;  // entry n is robot n (counted from 0)

    void Awake() override;
    // Gives `controller` the profile of robot `robot`; a number without a profile changes nothing.
    bool Apply(PlayerController& controller, int robot) const;

    FIELDS(RobotAttackProfiles, Robots)
};
