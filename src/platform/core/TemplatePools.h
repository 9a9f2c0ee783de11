// The scene's object pools keyed by template, for code that spawns many kinds of short-lived objects
// by template (shots, impacts, flashes, effects, waves of characters): one ObjectPool per template,
// made on first use and kept while the scene lives. Its pools return expired objects at the end of
// each frame (ObjectPool). When the scene is about to be replaced its pools drop their sleeping
// copies, so that they do not sit beside the next scene while it is built.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Service.h"

namespace engine {

class GameObject;
class Scene;
class SceneTemplate;

class TemplatePools : public Service {
public:
    explicit TemplatePools(Scene& scene) : scene_(scene) {}

    // The pool of `tpl` in this scene, made (empty) on first use; the pool keeps the template alive.
    ObjectPool& Get(const std::shared_ptr<SceneTemplate>& tpl);
    // The pool of `tpl` in the active scene; null without a template or an active scene.
    static ObjectPool* For(const std::shared_ptr<SceneTemplate>& tpl);

    // Shorthands over For(tpl): null (nothing done) without a template or an active scene, or when
    // the template cannot be built (logged).
    static GameObject* Spawn(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                             const Quaternion& rotation, float lifetimeSeconds = 0.f);
    static GameObject* Take(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                            const Quaternion& rotation);
    // `count` more sleeping copies, awoken (ObjectPool::Prewarm), so the first uses build nothing.
    static void Prewarm(const std::shared_ptr<SceneTemplate>& tpl, int count);
    // Wakes an object from Take (its pool's Wake).
    static void Wake(GameObject* obj, float lifetimeSeconds = 0.f);

    void BeforeSceneReplaced() override;

private:
    Scene& scene_;
    std::unordered_map<const SceneTemplate*, std::unique_ptr<ObjectPool>> pools_;
};

}  // namespace engine
