// The demo bot's hands in a level: once before every frame it looks at the robot, the enemies and the
// camera, and sets what a person's thumbs would: the virtual "Horizontal" and "Vertical" axes (camera
// relative, as the joystick gives them), the "FireBullets" and "Jump" buttons, the touch layer's look
// axes "Mouse X" / "Mouse Y" in aim mode, and taps on the aim-mode button. It never calls game methods
// and never moves anything itself. A steady frame allocates nothing: the lists it fills and the path
// it asks for keep their storage.
//
// It fights the nearest live enemy (one behind a wall counts as three times as far, a heavy with its
// rockets as half as far): from afar it shoots it in aim mode (walking closer while a wall
// is in the way); an enemy robot that comes near it punches; a car or heavy near it, which punches
// cannot reach, it stomps (every landing of a jump sets off the robot's blast).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavMesh.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class Transformation;
class EnemyHealthManager;

namespace app {

class DemoFighter {
public:
    static constexpr float kMeleeRange = 5.f;     // metres within which an enemy robot is fought hand to hand
    static constexpr float kPunchReach = 2.1f;     // metres from the robot to an enemy robot's centre where punches land
    static constexpr float kStompReach = 3.6f;     // metres to an enemy car's centre where a landing's blast reaches it
    static constexpr float kStompJumpFrom = 6.0f;  // metres to a car from which a jump (and its dash) is started
    static constexpr float kPathRefresh = 0.5f;    // seconds of game time between path queries
    static constexpr float kCornerReached = 1.0f;  // metres to a path corner that count as being there
    static constexpr float kSwitchRatio = 0.7f;    // another enemy must be this much nearer to take over the chase
    static constexpr float kHeavyHealth = 300.f;   // full health from which an enemy is a heavy, chased first
    static constexpr float kHiddenFactor = 3.f;    // how much further an enemy behind a wall counts when choosing
    static constexpr float kPickupRange = 25.f;    // metres within which coins and health packs are fetched
    static constexpr float kLowHealth = 0.7f;      // fraction of full health below which health packs are fetched first
    static constexpr size_t kKeptObjects = 256;   // tagged objects the lookups hold without growing
    static constexpr size_t kKeptCorners = 1024;  // path corners the kept path holds without growing
    static constexpr float kEyeHeight = 1.8f;     // metres above the robot's feet the view looks from
    static constexpr int kWallLayers = 1 << 0;    // layers that hide an enemy: the city's buildings and props
    static constexpr const char* kAimButtonPath = "Canvas/Controls/PlayerControls/FireModeButton";
    static constexpr float kStuckSeconds = 1.5f;   // seconds of pushing without getting 0.5 m further before a jump
    static constexpr float kShotPeriod = 0.15f;    // seconds of game time between trigger presses in aim mode
    static constexpr float kAimTolerance = 4.f;    // degrees off the target within which the trigger is pressed
    static constexpr float kNoShotSeconds = 2.f;   // seconds in aim mode without the target under the crosshair ...
    static constexpr float kWalkCloserSeconds = 3.f;  // ... before walking this long towards it on foot
    static constexpr float kModeSwitchGap = 0.5f;  // seconds of game time between two taps of the aim-mode button

    DemoFighter();
    // Forgets everything of the previous scene (a new gameplay scene has started).
    void Reset();
    // Decides and sets the inputs for the coming frame. `now` is game time in seconds.
    void Tick(double now);
    // Lets go of every axis and button.
    void ReleaseAll();
    // For the level's other tasks (DemoDriver): walks the robot towards `goal` along the nav-mesh,
    // leaving aim mode first; and leaves aim mode only, true once out of it.
    void WalkTo(const engine::Vector3& goal, double now);
    bool LeaveAimMode(double now) { return OffAim(now); }

    int punchesStarted() const { return punches_; }
    int jumpsStarted() const { return jumps_; }
    int shotsFired() const { return shots_; }

private:
    engine::GameObject* PickTarget(const engine::Vector3& from);
    // How far an enemy counts when choosing whom to fight: its distance, weighed by danger and sight.
    float Remoteness(const engine::Vector3& from, const engine::GameObject& enemy, const EnemyHealthManager& health) const;
    engine::GameObject* PickPickup(const engine::Vector3& from, bool hurt);
    // The world direction to walk in towards `goal`, following the nav-mesh around buildings.
    engine::Vector3 Steer(const engine::Vector3& from, const engine::Vector3& goal, double now);
    void SetStick(const engine::Vector3& worldDirection, float amount);
    void HoldFire(bool held);
    void TapJump();
    // Aim mode: turns the view onto `target` through the look axes and pulls the trigger while the
    // crosshair is on it.
    void Shoot(const engine::GameObject& robot, engine::GameObject& target, double now);
    bool ToggleAimMode(double now);
    // Walking anywhere but at the enemy needs the free stick: leaves aim mode first. True once out of it.
    bool OffAim(double now);
    bool InSight(const engine::Vector3& robotAt, const engine::GameObject& target) const;
    void ReleaseLook();

    engine::Ref<Transformation> forms_;
    engine::Ref<engine::GameObject> target_;
    std::vector<engine::GameObject*> found_;  // kept: tag lookups fill it every frame
    engine::NavMeshPath path_;                // kept: its corner list keeps its storage
    engine::Vector3 pathGoal_{0.f};
    double pathAt_ = -1e9;
    bool fireHeld_ = false;
    bool jumpHeld_ = false;  // pressed last frame; released this frame so the next press counts
    engine::Vector3 stuckFrom_{0.f};
    double stuckSince_ = 0.0;
    int punches_ = 0, jumps_ = 0, shots_ = 0;
    double nextShotAt_ = 0.0;
    double lastOnTarget_ = 0.0;    // game seconds when the crosshair was last on the target
    double walkCloserUntil_ = -1.0;
    double modeSwitchAt_ = -1.0;
    engine::Ref<engine::GameObject> aimedAt_;
    engine::Ref<engine::GameObject> fetching_;     // the pickup walked to in the last tick
    engine::Ref<engine::GameObject> unreachable_;  // a pickup the robot could not get closer to
    engine::Ref<engine::GameObject> aimButton_;  // the aim-mode toggle on the screen
};

}  // namespace app
