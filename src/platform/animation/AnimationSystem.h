// The scene's animation service: in the frame's animation phase it runs every enabled Animator of
// the scene (state machine, pose, root motion, IK), then delivers the animation events they crossed;
// in each fixed step, before physics, it does the same for animators in AnimatePhysics mode.
// Animators add themselves when enabled and leave when disabled.
#pragma once

#include <vector>

#include "platform/core/Service.h"

namespace engine {

class Animator;
class Scene;

class AnimationSystem : public Service {
public:
    explicit AnimationSystem(Scene& scene);

    int order() const override { return -5; }  // its fixed step poses bones before physics steps
    Subsystem subsystem() const override { return Subsystem::Animation; }
    void Animate(float dt) override;  // dt: scaled seconds of this frame
    void FixedStep(float dt) override;  // animators in AnimatePhysics mode

    void Add(Animator* a);
    void Remove(Animator* a);
    int count() const;

private:
    void Run(float dt, bool physicsMode);
    Scene& scene_;
    std::vector<Animator*> animators_;  // in order of enabling; removed entries are null until compacted
    bool dirty_ = false;
};

}  // namespace engine
