#include "player/CombatTypes.h"

#include <string>
#include <vector>

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Value.h"
#include "player/AnimatorBehaviourSpecial.h"
#include "player/AttackBehaviour.h"
#include "player/BulletScript.h"
#include "player/CooldownTimer.h"
#include "player/RobotAttackProfiles.h"

namespace {

// Script line `spawn TEMPLATE X Y Z NAME [YAW]`: an opponent from its template, named NAME, standing at
// (X, Y, Z) turned YAW degrees, so a scripted fight can put an enemy right in front of the robot.
engine::CommandResult Spawn(const std::vector<std::string>& a) {
    if (a.size() != 5 && a.size() != 6) return engine::CommandResult::Fail("spawn: TEMPLATE X Y Z NAME [YAW]");
    float v[4] = {0, 0, 0, 0};  // x, y, z, yaw
    const size_t words[4] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
        if (words[i] >= a.size()) break;
        const std::string& word = a[words[i]];
        if (!engine::ParseNumber(word, v[i])) return engine::CommandResult::Fail("spawn: \"" + word + "\" is no number");
    }
    std::shared_ptr<engine::SceneTemplate> tpl;
    try {
        tpl = engine::Assets::Load<engine::SceneTemplate>(a[0]);
    } catch (const engine::ContentError& e) {
        return engine::CommandResult::Fail(std::string("spawn: ") + e.what());
    }
    engine::GameObject* g = engine::Instantiate(*tpl, {v[0], v[1], v[2]}, engine::Quat::Euler(0, v[3], 0));
    if (!g) return engine::CommandResult::Fail("spawn: \"" + a[0] + "\" made nothing");
    g->name = a[4];
    return engine::CommandResult::Ok(1);
}

}  // namespace

void RegisterCombatTypes() {
    engine::TypeRegistry::RegisterComponent<BulletScript>();
    engine::TypeRegistry::RegisterComponent<RobotAttackProfiles>();
    engine::TypeRegistry::RegisterComponent<CountDown>();
    engine::TypeRegistry::RegisterComponent<CountDownRocket>();
    engine::TypeRegistry::RegisterComponent<CountDownStomp>();
    engine::RegisterBehaviour<AttackBehaviour>();
    engine::RegisterBehaviour<AnimatorBehaviourSpecial>();
    engine::ScriptHooks::RegisterCommand("spawn", Spawn);
}
