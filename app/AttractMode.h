// The game's attract mode: after a minute on the main menu without anyone using a control, the
// demo bot plays the game in a throw-away session (DemoSession) under a "DEMO - tap to play" label;
// the next use of any key, button, touch or stick ends it at once and brings the player back to
// the main menu with their progress, session and settings as they were. Ticked once before every
// frame, after that frame's input events have reached the engine.
#pragma once

#include <cstdint>
#include <optional>

#include "DemoBot.h"
#include "DemoSession.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app {

class AttractMode {
public:
    static constexpr float kIdleSeconds = 60.f;  // real seconds on the main menu without input
    static constexpr const char* kLabelName = "DemoLabel";
    // Plain Latin-1: the UI font shows nothing else.
    static constexpr const char* kLabelText = "DEMO - tap to play";

    AttractMode();
    // A demo still playing ends with its session put back (the player's progress is never lost).
    ~AttractMode();
    AttractMode(const AttractMode&) = delete;
    AttractMode& operator=(const AttractMode&) = delete;

    void Tick();

    bool playing() const { return bot_.has_value(); }
    // Real seconds the main menu has been shown without input; 0 elsewhere and while playing.
    double idleSeconds() const;
    int demosPlayed() const { return demos_; }

private:
    void Start();
    void Stop();
    void ShowLabel();

    uint64_t seenUses_ = 0;
    const engine::Scene* menu_ = nullptr;  // the main menu being watched, null elsewhere
    double idleSince_ = 0.0;               // real seconds
    std::optional<DemoSession> session_;
    std::optional<DemoBot> bot_;
    engine::Ref<engine::GameObject> label_;
    int demos_ = 0;
};

}  // namespace app
