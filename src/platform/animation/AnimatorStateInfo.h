// What an Animator reports of a layer's current state: its name, its "Layer.State" path and how
// far it has played. Valid until the animator's next animation phase.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    const std::string* stateName = &Empty();
    const std::string* statePath = &Empty();  // "Base Layer.Grounded"
    int layer = 0;
    float normalizedTime = 0.f;  // 0 at entry, 1 after one length; keeps growing past 1 (loops)
    float length = 0.f;          // seconds of one play at speed 1
    float speed = 1.f;           // the state's own speed multiplier
    bool loop = false;

    std::string_view name() const { return *stateName; }
    std::string_view fullPath() const { return *statePath; }
    // True for the state's own name or its full path.
    bool IsName(std::string_view n) const { return n == *stateName || n == *statePath; }

private:
    static const std::string& Empty() {
        static const std::string e;
        return e;
    }
};

}  // namespace engine
