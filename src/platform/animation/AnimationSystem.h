// The scene's animation service: in the frame's animation phase it runs every enabled Animator of
// the scene (state machine, pose, root motion, IK), then delivers the animation events they crossed.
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

    void Animate(float dt) override;  // dt: scaled seconds of this frame

    void Add(Animator* a);
    void Remove(Animator* a);
    int count() const;

private:
    Scene& scene_;
    std::vector<Animator*> animators_;  // in order of enabling; removed entries are null until compacted
    bool dirty_ = false;
};

}  // namespace engine
