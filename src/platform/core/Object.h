// Base of everything in a scene that can be destroyed (objects and components), and Ref<T>,
// the reference that reads as null once its target is destroyed — as game code expects of
// a stored target, enemy or pickup that may be gone by the time it is used.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::string name;

    // True once Destroy has been asked for (the object still exists until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }
    const std::weak_ptr<void> lifeToken() const { return life_; }

protected:
    friend class Scene;
    friend class GameObject;
    void MarkDead() { life_.reset(); }
    bool destroyRequested_ = false;

private:
    std::shared_ptr<void> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
