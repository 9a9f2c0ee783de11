/*
 * Finds the template's pool and switches restoring on at every call, ahead of the spawn, so
 * callers need no set-up.
 */
#include "enemies/EnemyPool.h"

#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"

using namespace engine;

GameObject* EnemyPool::Spawn(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                             const Quaternion& rotation) {
    ObjectPool* pool = TemplatePools::For(tpl);
    if (!pool) return nullptr;
    pool->SetRestoreOnReuse(true);
    return pool->Spawn(position, rotation);
}
