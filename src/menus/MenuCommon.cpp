#include "menus/MenuCommon.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"

void ResumeGameTimeAndAudio() {
    engine::Application::SetTimeScale(1.f);
    engine::AudioListener::pause = false;
}
