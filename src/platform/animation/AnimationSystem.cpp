/*
 * Makes two passes over the animators, posing them all before delivering events, so a callback
 * finds the poses of its phase finished. Remove only nulls an entry, which keeps positions steady
 * for a running loop; Run compacts the list afterwards.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace engine {

AnimationSystem::AnimationSystem(Scene& scene) : scene_(scene) { animators_.reserve(64); }

void AnimationSystem::Animate(float dt) { Run(dt, false); }
void AnimationSystem::FixedStep(float dt) { Run(dt, true); }

void AnimationSystem::Run(float dt, bool physicsMode) {
    // Animators enabled by a callback during this phase join next frame; removed ones turn null.
    const size_t n = animators_.size();
    // The mode test sends an animator to either Animate or FixedStep, not both.
    auto mine = [&](Animator* a) { return a && (a->updateMode == AnimatorUpdateMode::AnimatePhysics) == physicsMode; };
    // Indexed because a callback may call Add, and a growing vector would invalidate iterators.
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]; mine(a)) a->Animate(dt);
    for (size_t i = 0; i < n && i < animators_.size(); ++i)
        if (Animator* a = animators_[i]; mine(a)) a->DispatchEvents();
    if (dirty_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        dirty_ = false;
    }
}

void AnimationSystem::Add(Animator* a) {
    // An animator removed and added again gets a new entry at the end, since its old one is null.
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    *it = nullptr;
    dirty_ = true;
}

int AnimationSystem::count() const {
    return int(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

}  // namespace engine
