// The scene's pool of short-lived weapon objects (projectiles, ray shots, impacts, muzzle flashes,
// death effects): hands out inactive copies of a template and takes them back, so a long fight
// allocates nothing per shot. Timed returns are checked after Update each frame.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Service.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

// Marks an object made by the pool: which template it is a copy of and whether it is handed out.
class PoolMember : public engine::Component {
public:
    const engine::SceneTemplate* source = nullptr;
    bool handedOut = false;
    double returnAt = -1;  // game time of its timed return, < 0 for none
    FIELDS(PoolMember)
};

class WeaponPool : public engine::Service {
public:
    explicit WeaponPool(engine::Scene& scene);

    // A copy of `tpl` placed at the pose and activated (its OnEnable runs), taken from the pool when
    // one is free; it goes back by itself after `lifetime` seconds of game time when lifetime > 0.
    // Null only when the template cannot be built (the error is logged).
    static engine::GameObject* Spawn(const std::shared_ptr<engine::SceneTemplate>& tpl, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, float lifetime = 0.f);
    // The same in two steps, for callers that arm the copy before its OnEnable runs (a shot needs its
    // owner before it fires): Prepare places an inactive copy, Activate hands it out.
    static engine::GameObject* Prepare(const std::shared_ptr<engine::SceneTemplate>& tpl,
                                       const engine::Vector3& position, const engine::Quaternion& rotation);
    static void Activate(engine::GameObject* obj, float lifetime = 0.f);
    // Back to the pool now (deactivated, detached); objects not made by a pool are destroyed.
    static void Release(engine::GameObject* obj);
    // Back to the pool after `seconds` of game time (replaces an earlier timed return).
    static void ReleaseAfter(engine::GameObject* obj, float seconds);
    // True while `obj` came from a pool and is handed out; false for free pooled copies and plain objects.
    static bool IsHandedOut(const engine::GameObject& obj);
    static bool IsPooled(const engine::GameObject& obj);
    // Makes `count` free copies ahead of a fight, so the first shots do not build objects.
    static void Prewarm(const std::shared_ptr<engine::SceneTemplate>& tpl, int count);

    int freeCount(const engine::SceneTemplate* tpl) const;
    int liveCount() const { return int(live_.size()); }

    void AfterUpdate(float dt) override;

private:
    engine::GameObject* Take(const std::shared_ptr<engine::SceneTemplate>& tpl);
    engine::GameObject* Build(const std::shared_ptr<engine::SceneTemplate>& tpl);
    void Return(engine::GameObject* obj, PoolMember& m);
    static WeaponPool* Current();

    engine::Scene& scene_;
    bool building_ = false;  // a copy's own OnEnable asks for returns before it is a pool member
    // Templates are kept alive while their copies may come back.
    std::unordered_map<const engine::SceneTemplate*, std::shared_ptr<engine::SceneTemplate>> templates_;
    std::unordered_map<const engine::SceneTemplate*, std::vector<engine::Ref<engine::GameObject>>> free_;
    std::vector<engine::Ref<engine::GameObject>> live_;  // handed out with a timed return
};
