// The demo bot's level tasks besides the fight: it answers level 1's tutorial messages by doing
// what each asks (walk, jump, punch, change form), and takes the player to the finish point of the
// current objective, in the car when it is far. Like DemoFighter it only works the virtual stick and
// buttons and taps the on-screen form buttons; it never calls game methods or moves anything.
// A steady frame allocates nothing: the path it asks for keeps its storage.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavMesh.h"

namespace engine {
class GameObject;
}
class GameTutorial;
class Transformation;
class TutorialActions;
class Velk_GameController;

namespace app {

class DemoFighter;

class DemoDriver {
public:
    static constexpr float kDriveFrom = 20.f;       // metres to a finish point from which the car is taken
    static constexpr float kLookAhead = 7.f;        // metres ahead on the path the car steers for
    static constexpr float kFullLock = 35.f;        // degrees off the aim point that turn the wheel fully
    static constexpr float kSlowTurn = 70.f;        // degrees off it from which the car goes half throttle
    static constexpr float kPathRefresh = 0.5f;     // seconds of game time between path queries
    static constexpr float kStuckSeconds = 1.5f;    // seconds without 1 m of progress before backing up
    static constexpr float kReverseSeconds = 1.2f;  // seconds the car backs up
    static constexpr float kSwitchGap = 0.5f;       // seconds of game time between two taps of a form button
    static constexpr size_t kKeptCorners = 1024;    // path corners kept without growing
    static constexpr int kLookupTicks = 30;          // ticks at a level's start in which its objects are looked up
    static constexpr const char* kCarButton = "Canvas/Controls/TransformButtons/TransformCar";
    static constexpr const char* kDinoButton = "Canvas/Controls/TransformButtons/TransformDino";

    DemoDriver();
    // Forgets the previous scene (a new gameplay scene has started).
    void Reset();
    // Sets the inputs for the coming frame when a tutorial message or a finish point needs them, and
    // then returns true; false leaves the frame to the fighter. `now` is game time in seconds.
    bool Tick(DemoFighter& fighter, double now);
    // Lets go of what it holds (the stick, jump and fire).
    void ReleaseAll();

    int formSwitches() const { return switches_; }
    int punchesStarted() const { return punches_; }  // the tutorial's punches
    int jumpsStarted() const { return jumps_; }      // the tutorial's jumps

private:
    enum class Form { Robot, Car, Dino, Switching };
    Form CurrentForm() const;
    bool Tutorial(DemoFighter& fighter, double now);
    // The marker of the current objective when it has one on show, else null.
    engine::GameObject* FinishPoint() const;
    void Drive(engine::GameObject& car, const engine::Vector3& goal, double now);
    // Taps the button that turns the player into `form` (or back into the robot from it).
    bool TapForm(const char* button, double now);
    void Press(const char* name);

    engine::Ref<Transformation> forms_;
    engine::Ref<GameTutorial> tutorial_;
    engine::Ref<TutorialActions> actions_;
    engine::Ref<Velk_GameController> controller_;
    int lookups_ = 0;  // ticks in which the scene's tutorial and controller were looked up
    engine::NavMeshPath path_;
    engine::Vector3 pathGoal_{0.f};
    double pathAt_ = -1e9;
    engine::Vector3 progressFrom_{0.f};
    double progressSince_ = 0.0;
    double reverseUntil_ = -1.0;
    double switchAt_ = -1.0;
    const char* held_ = nullptr;  // the button pressed last tick, released in this one
    bool steering_ = false;       // the stick is the driver's
    int switches_ = 0;
    int punches_ = 0, jumps_ = 0;
};

}  // namespace app
