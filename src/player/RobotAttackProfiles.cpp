/*
 * Overwrites the controller's attack lists and gun figures with those of one robot, picked by
 * number on waking.
 */
#include "player/RobotAttackProfiles.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"

void RobotAttackProfiles::Awake() {
    PlayerController* c = GetComponent<PlayerController>();
    if (!c) return;
    const int robot = GameManager::Instance().CurrentPlayer;
    if (!Apply(*c, robot))
        engine::Log::Warning("RobotAttackProfiles on \"" + gameObject().name + "\": no profile for robot " +
                             std::to_string(robot) + "; the controller keeps its own attacks");
}

bool RobotAttackProfiles::Apply(PlayerController& c, int robot) const {
    // Tested before anything is written, so a refused number leaves no half-applied profile: with
    // three profiles, 0 to 2 pass and 3 returns false.
    if (robot < 0 || robot >= int(Robots.size())) return false;
    const RobotAttackProfile& p = Robots[size_t(robot)];
    // The lists are copied but their clips stay shared with the profile.
    c.BaseAttackAnimationOverrideController = p.BaseAttackAnimationOverrideController;
    c.SpecialAnimationOverrideController = p.SpecialAnimationOverrideController;
    c.maxSpecialState = p.maxSpecialState;
    c.DamageShooting = p.DamageShooting;
    c.fireRate = p.fireRate;
    return true;
}
