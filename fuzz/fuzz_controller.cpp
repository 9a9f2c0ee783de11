// Animator controllers and avatar rigs (JSON): the first byte picks which one reads the rest.
#include "FuzzKit.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Avatar.h"
#include "platform/core/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzkit::Engine();
    const std::string text = fuzzkit::Text(data + 1, size - 1);
    try {
        if (data[0] & 1) engine::AnimatorController::FromJson(text);
        else engine::Avatar::FromJson(text);
    } catch (const engine::ContentError&) {
        // Refused with a message: what bad content must get.
    }
    return 0;
}
