#include "menus/MenuCommon.h"

#include "platform/app/Application.h"

void ResumeGameTimeAndAudio() {
    engine::Application::SetTimeScale(1.f);
    // The audio listener's pause is lifted here once the audio module lands.
}
