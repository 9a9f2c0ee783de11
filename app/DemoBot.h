// The demo bot (`ironhorn --demo`): plays the game the way a person does, once before every frame,
// like the script runner. In the menus it taps the scene's buttons through the UI event system (as
// the script's `click` does): consent, play, the highest unlocked level, the robot; in a level its
// DemoFighter works the virtual stick and buttons. When a level is decided it says so in the log
// and goes on with the outcome panel's button (next level, or retry).
#pragma once

#include <string>

#include "DemoDriver.h"
#include "DemoFighter.h"
#include "platform/core/Object.h"

namespace engine {
class Scene;
}
class Velk_GameController;

namespace app {

class DemoBot {
public:
    static constexpr float kSettleSeconds = 0.6f;   // real seconds a menu is shown before the bot taps it
    static constexpr float kRetrySeconds = 1.f;     // real seconds before a tap that failed is tried again
    static constexpr float kPanelSeconds = 1.5f;    // real seconds the outcome panel is looked at
    // A bounded run gives up after this long in one scene (a menu it cannot get past, a level that
    // never ends): real seconds, longer than any level's time limit and its outcome panel.
    static constexpr float kStuckSeconds = 600.f;

    // stopAfterOutcome: finish once the first level the bot plays is won or lost (a bounded run).
    explicit DemoBot(bool stopAfterOutcome) : stopAfterOutcome_(stopAfterOutcome) {}

    // Sets the inputs for the coming frame; false once the bot has finished.
    bool Tick();
    // Lets go of every stick and button it holds (the bot is being stopped mid-game).
    void LetGo() { fighter_.ReleaseAll(); }

    int levelsWon() const { return won_; }
    bool gaveUp() const { return gaveUp_; }  // a bounded run that got stuck (an error was logged)
    int levelsLost() const { return lost_; }

private:
    void TickMenu(const std::string& scene, double now);
    void TickLevel(double now);
    void PlayLevel();
    // Taps the button at `path` as the script's `click` does; false (and a warning once) when it
    // cannot be tapped now.
    bool Tap(const std::string& path);
    std::string HighestOpenLevel() const;

    bool stopAfterOutcome_;
    bool finished_ = false;
    bool gaveUp_ = false;
    const engine::Scene* scene_ = nullptr;
    double sceneSince_ = 0.0;  // real seconds when the current scene was first seen
    double nextTapAt_ = 0.0;   // real seconds: the menu tap waits until then
    bool tapped_ = false;      // this menu's button has been tapped
    int framesInScene_ = 0;

    DemoFighter fighter_;
    DemoDriver driver_;    // the tutorial and the finish points; the fighter has the frames it leaves
    bool driving_ = false;  // the driver had the last frame
    engine::Ref<Velk_GameController> controller_;
    int level_ = 0;
    double levelStart_ = 0.0;   // game seconds when the level started
    bool decided_ = false;
    double decidedAt_ = 0.0;    // real seconds when the level was decided
    double decidedGameTime_ = 0.0;  // game seconds when the level was decided
    bool lostLevel_ = false;
    bool released_ = false;     // the inputs were let go after the outcome
    int won_ = 0, lost_ = 0;
    std::string lastFailure_;
};

}  // namespace app
