// The cooldown of a powerful move's button: a press locks the button and shows a fill image that
// grows step by step (in the sequence phase, on game time) until the cooldown is over. The special,
// missile and stomp buttons each carry one of the named kinds below, which behave alike.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Image.h"

class CooldownTimer : public engine::Component {
public:
    float delay = 0.5f;  // seconds of game time per step of the countdown, > 0
    engine::Ref<engine::Image> FillImage;     // filled image over the button; fill 0..1 (above 1 shows full)
    engine::Ref<engine::Button> SpecialButton;  // locked while the cooldown runs
    float MaxTime = 0.f;      // seconds, length of the running cooldown
    float CurrentTime = 0.f;  // seconds of the cooldown elapsed; 0 when idle

    // Starts a cooldown of `time` seconds (0 or less: over at once). Bound to the button's press.
    void StartTimer(float time);
    // The countdown itself, stepping by `step` seconds.
    engine::Sequence TimeStart(float step);

    bool counting() const { return counting_; }

    // A button hidden while it counts (aim mode hides the stomp and missile buttons) stops the
    // countdown where it stands; shown again, it counts on from there instead of staying locked.
    void OnEnable() override;

    FIELDS(CooldownTimer, delay, FillImage, SpecialButton, MaxTime, CurrentTime)

private:
    void Begin();
    bool counting_ = false;
    engine::SequenceHandle running_ = 0;
};

// Cooldown of the special-attack button.
class CountDown : public CooldownTimer {
public:
    FIELDS_WITH_BASE(CountDown, CooldownTimer)
    METHODS(CountDown, StartTimer)
};

// Cooldown of the missile button.
class CountDownRocket : public CooldownTimer {
public:
    FIELDS_WITH_BASE(CountDownRocket, CooldownTimer)
    METHODS(CountDownRocket, StartTimer)
};

// Cooldown of the stomp button.
class CountDownStomp : public CooldownTimer {
public:
    FIELDS_WITH_BASE(CountDownStomp, CooldownTimer)
    METHODS(CountDownStomp, StartTimer)
};
