// Where the spawners take their enemies from: the scene's pool of each enemy template, whose copies
// come back with the template's authored state (health, weapons, animation, turret pose) when they
// are handed out again, so a reused enemy starts as a fresh one. A dead enemy goes back to it when
// its removal delay is over (EnemyHealthManager).
#pragma once

#include <memory>

#include "platform/core/Math.h"

namespace engine {
class GameObject;
class SceneTemplate;
}  // namespace engine

namespace EnemyPool {

// An enemy of `tpl` woken at the pose; null when the template cannot be built (logged).
engine::GameObject* Spawn(const std::shared_ptr<engine::SceneTemplate>& tpl, const engine::Vector3& position,
                          const engine::Quaternion& rotation);

}  // namespace EnemyPool
