// A pool of sleeping copies of one template (or of objects a factory builds) for things made and
// dropped many times a second: projectiles, impacts, effects, drops. Spawn wakes one, Return puts it
// back to sleep; a spawned object with a lifetime returns itself at the end of the frame it expires in.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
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
    // Puts a spawned object back to sleep: OnDisable, off its parent, out of every per-frame list.
    // Returning an object twice does nothing; an object of another pool is an error (logged).
    void Return(GameObject* obj);
    // Builds `count` more sleeping copies.
    void Prewarm(int count);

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
    };
    Scene& HomeScene();
    GameObject* Build();
    void Sleep(GameObject& g);

    std::shared_ptr<const SceneTemplate> template_;
    Factory factory_;
    Scene* scene_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<int> free_;  // indices of sleeping slots; capacity kept at slots_.size()
};

// Returns a pooled object to its pool; destroys (at the end of the frame) anything else. Projectiles
// and effects call this without knowing whether they came from a pool.
void Despawn(GameObject* obj);

}  // namespace engine
