// Base of everything in a scene that can be destroyed (objects and components), and Ref<T>,
// the reference that reads as null once its target is destroyed — as game code expects of
// a stored target, enemy or pickup that may be gone by the time it is used. A pooled object that
// goes back to its pool counts as gone for the references made before (its generation moves on),
// so a target or pickup kept from its last life is not mistaken for its next one.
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
    unsigned generation() const { return generation_; }

protected:
    friend class Scene;
    friend class GameObject;
    friend class ObjectPool;
    void MarkDead() { life_.reset(); }
    void Renew() { ++generation_; }  // earlier references read as null from now on
    bool destroyRequested_ = false;
    unsigned generation_ = 0;

private:
    std::shared_ptr<void> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            life_ = static_cast<const Object*>(target)->lifeToken();
            generation_ = static_cast<const Object*>(target)->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        return ptr_ && !life_.expired() && static_cast<const Object*>(ptr_)->generation() == generation_ ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
    unsigned generation_ = 0;
};

}  // namespace engine
