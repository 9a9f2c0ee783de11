// State behaviour of every special-attack state: on entry it arms the current special's hit box as a
// special swing and puts "SpecialBase" back to 0 (so the special plays once); on exit it drops the
// special's runtime listeners and switches the hit box off. Runs in the animation phase.
#pragma once

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Object.h"

class PlayerController;
class HitBoxDamage;

class AnimatorBehaviourSpecial : public engine::StateMachineBehaviour {
public:
    int EnemyLayer = 10;   // copied from the controller when created
    int HitBoxNumber = 0;  // index into the controller's hit-box lists
    engine::Ref<PlayerController> Controller;
    engine::Ref<HitBoxDamage> Damage;  // empty until the first entry

    void Awake(engine::Animator& animator) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

    FIELDS(AnimatorBehaviourSpecial)

private:
    bool resolved_ = false;
};

// The robot's controller for a behaviour on `animator`: the one on the animated object, else the
// first in the loaded scenes.
PlayerController* FindAttackController(engine::Animator& animator);

// The index of `box` in the controller's hit-box lists, starting from the one cached at first entry.
// The lists are gathered again each time the robot form comes back (after a car or dino phase), and
// hit boxes riding on bones may then stand in another order; the cached box, not its old place, counts.
int FollowHitBox(const PlayerController& c, const HitBoxDamage* box, int cached);

// Arms an attack state's hit box at its entry: finds it again (FollowHitBox), switches its collider
// on and marks it attacking enemies on `enemyLayer`. Returns the box's index.
int ArmHitBox(PlayerController& c, HitBoxDamage* box, int cached, int enemyLayer);
