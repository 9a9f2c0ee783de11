#include "player/CooldownTimer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void CooldownTimer::StartTimer(float time) {
    MaxTime = time;
    if (FillImage) FillImage->SetEnabled(true);
    if (SpecialButton) SpecialButton->interactable = false;
    Begin();
}

void CooldownTimer::Begin() {
    if (running_) StopSequence(running_);  // one countdown at a time (a press from script or content)
    running_ = 0;
    float step = delay;
    if (!(step > 0.f)) {
        // With no step the countdown would never end and the button would stay locked.
        engine::Log::Error(std::string(type().name) + " on \"" + gameObject().name +
                           "\": delay must be above 0; the cooldown ends at once");
        CurrentTime = MaxTime;
    }
    counting_ = true;
    // The first step runs inside StartSequence: a cooldown of 0 seconds is already over here.
    const engine::SequenceHandle h = StartSequence(TimeStart(step));
    if (counting_) running_ = h;
}

engine::Sequence CooldownTimer::TimeStart(float step) {
    while (CurrentTime < MaxTime) {
        co_await engine::WaitForSeconds(step);
        CurrentTime += step;
        if (FillImage && MaxTime > 0.f) FillImage->fillAmount = CurrentTime / MaxTime;
    }
    CurrentTime = 0.f;
    if (FillImage) {
        FillImage->SetEnabled(false);
        FillImage->fillAmount = 0.f;
    }
    if (SpecialButton) SpecialButton->interactable = true;
    counting_ = false;
    running_ = 0;
}

void CooldownTimer::OnEnable() {
    if (counting_ && isActiveAndEnabled()) Begin();
}
