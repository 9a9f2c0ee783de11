// A pool of sleeping copies of one template (or of objects a factory builds) for things made and
// dropped many times a second: projectiles, impacts, effects, drops. Spawn wakes one, Return puts it
// back to sleep; a spawned object with a lifetime returns itself at the end of the frame it expires in.
// An object handed out again hears OnReuse on each of its components before it wakes; a template
// pool can also put the template's authored state back on it first (SetRestoreOnReuse), so that a
// reused copy starts as a fresh one does.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Scene;
class SceneTemplate;
class Transform;

class ObjectPool {
public:
    using Factory = std::function<GameObject*(Scene&)>;  // builds one root object in the given scene

    // `prewarm` copies are built at once, asleep (no Awake before their first Spawn). The pool lives
    // in `scene`, by default the active scene.
    ObjectPool(std::shared_ptr<const SceneTemplate> tpl, int prewarm = 0, Scene* scene = nullptr);
    ObjectPool(Factory factory, int prewarm = 0, Scene* scene = nullptr);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Wakes a pooled object at a world pose (under `parent` when given): Awake the first time,
    // OnEnable every time, Start before its first Update. An empty pool grows by one.
    // lifetimeSeconds > 0: game seconds after which it returns itself; 0: until Return.
    // Null only when a new copy could not be built.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation, float lifetimeSeconds = 0.f,
                      Transform* parent = nullptr);
    // Spawn in two steps, for callers that arm an object before it wakes (a shot needs its owner
    // before its OnEnable fires it): Take hands out a copy placed at the pose but still asleep and
    // inactive; Wake activates it. An object taken and not woken goes back with Return as usual.
    GameObject* Take(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
    void Wake(GameObject* obj, float lifetimeSeconds = 0.f);
    // Puts a spawned object back to sleep: OnDisable, off its parent, out of every per-frame list.
    // Returning an object twice does nothing; an object of another pool is an error (logged).
    void Return(GameObject* obj);
    // Returns a handed-out object after `seconds` of game time (> 0; replaces an earlier lifetime).
    void ReturnAfter(GameObject* obj, float seconds);
    // True while `obj` is one of this pool's and handed out.
    bool IsOut(const GameObject& obj) const;
    // Template pools: each copy handed out again first gets the template's authored state back
    // (SceneTemplate::RestoreInto). Off by default.
    void SetRestoreOnReuse(bool on) { restoreOnReuse_ = on; }
    const SceneTemplate* sourceTemplate() const { return template_.get(); }
    // Builds `count` more sleeping copies. With `awaken`, their components also run Awake now (still
    // asleep and inactive; OnEnable and Start wait for the hand-out), so that even a copy's first
    // hand-out builds nothing: for objects whose Awake does not need to be active (shots, effects).
    void Prewarm(int count, bool awaken = false);

    // Destroys sleeping copies, at once, until at most `keep` are left; handed-out ones stay, and
    // come back as usual. The pool grows again on demand.
    void Trim(int keep = 0);

    int available() const;  // asleep in the pool
    int inUse() const;      // spawned and not yet returned
    int size() const { return available() + inUse(); }

    // Run by the engine at the end of each frame: objects whose lifetime is over go back.
    void ReturnExpired(double now);

private:
    struct Slot {
        Ref<GameObject> obj;
        double returnAt = 0;  // game time; 0: no lifetime
        bool out = false;
        bool used = false;    // handed out before: the next hand-out is a reuse
    };
    Scene& HomeScene();
    GameObject* Build();
    void Sleep(GameObject& g);
    void Reuse(GameObject& g);
    static void Awaken(GameObject& g);

    std::shared_ptr<const SceneTemplate> template_;
    Factory factory_;
    Scene* scene_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<int> free_;  // indices of sleeping slots; capacity kept at slots_.size()
    bool restoreOnReuse_ = false;
    std::vector<GameObject*> restoreScratch_;
};

// Returns a pooled object to its pool; destroys (at the end of the frame) anything else. Projectiles
// and effects call this without knowing whether they came from a pool.
void Despawn(GameObject* obj);
// The same after `seconds` of game time.
void DespawnAfter(GameObject* obj, float seconds);
// True for an object handed out by a pool and not yet returned; false for sleeping pooled copies
// and for objects that are not pooled.
bool IsHandedOut(const GameObject& obj);
// True for an object made by a pool, handed out or asleep.
inline bool IsPooled(const GameObject& obj) { return obj.pool() != nullptr; }
// True for a pooled copy asleep in its pool: parts of it that run on their own (timers, triggers)
// must stay quiet until it is handed out again.
bool IsParked(const GameObject& obj);

}  // namespace engine
