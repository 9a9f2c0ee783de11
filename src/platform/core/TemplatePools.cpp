/*
 * Routes requests for a template's copies to the one ObjectPool that serves it. The static calls
 * resolve the active scene through For, whose TemplatePools service then looks up or builds the
 * pool in Get. Wake takes the pool from the object instead, so it needs no active scene.
 */
#include "platform/core/TemplatePools.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"

namespace engine {

ObjectPool& TemplatePools::Get(const std::shared_ptr<SceneTemplate>& tpl) {
    // A new key gets a null pointer here, which marks first use. The raw address can serve as key
    // because the pool keeps its template alive.
    auto& pool = pools_[tpl.get()];
    if (!pool) pool = std::make_unique<ObjectPool>(tpl, 0, &scene_);
    return *pool;
}

ObjectPool* TemplatePools::For(const std::shared_ptr<SceneTemplate>& tpl) {
    if (!tpl) return nullptr;
    Scene* s = Engine::Current().scenes().activeScene();
    return s ? &s->GetService<TemplatePools>().Get(tpl) : nullptr;
}

GameObject* TemplatePools::Spawn(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                                 const Quaternion& rotation, float lifetimeSeconds) {
    ObjectPool* pool = For(tpl);
    return pool ? pool->Spawn(position, rotation, lifetimeSeconds) : nullptr;
}

GameObject* TemplatePools::Take(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                                const Quaternion& rotation) {
    ObjectPool* pool = For(tpl);
    return pool ? pool->Take(position, rotation) : nullptr;
}

void TemplatePools::Prewarm(const std::shared_ptr<SceneTemplate>& tpl, int count) {
    if (ObjectPool* pool = For(tpl)) pool->Prewarm(count, /*awaken=*/true);
}

void TemplatePools::Wake(GameObject* obj, float lifetimeSeconds) {
    if (obj && obj->pool()) obj->pool()->Wake(obj, lifetimeSeconds);
}

void TemplatePools::BeforeSceneReplaced() {
    // Only the copies go; the pools stay in the map, so references from Get remain valid.
    for (auto& [tpl, pool] : pools_) pool->Trim(0);
}

}  // namespace engine
