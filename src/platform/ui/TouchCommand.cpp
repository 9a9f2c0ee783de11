#include "platform/ui/TouchCommand.h"

#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/Service.h"
#include "platform/core/Value.h"
#include "platform/ui/EventSystem.h"

namespace engine {
namespace {

constexpr int kMaxFinger = 999;  // tap pointers are numbered from 1000 up

// Where each of the script's fingers is down, so `touch up ID` lifts it where it last was. Held by
// the engine, so every run (every test) starts with no finger down.
struct ScriptFingers : Service {
    std::map<int, Vector2> down;
};

CommandResult Touch(const std::vector<std::string>& a) {
    const char* usage = "touch: expected down ID X Y, move ID X Y or up ID (ID 0..999, X Y in pixels)";
    if (a.size() < 2) return CommandResult::Fail(usage);
    const std::string& what = a[0];
    float idValue;
    if (!ParseNumber(a[1], idValue) || idValue != float(int(idValue)) || idValue < 0 || idValue > kMaxFinger)
        return CommandResult::Fail(usage);
    const int id = int(idValue);
    auto& events = Engine::Current().GetService<EventSystem>();
    auto& fingers = Engine::Current().GetService<ScriptFingers>().down;
    const bool down = fingers.count(id) > 0;
    if (what == "up") {
        if (a.size() != 2) return CommandResult::Fail(usage);
        if (!down) return CommandResult::Fail("touch: finger " + a[1] + " is not down");
        events.InjectRelease(id, fingers[id]);
        fingers.erase(id);
        return CommandResult::Ok(1);
    }
    float x, y;
    if ((what != "down" && what != "move") || a.size() != 4 || !ParseNumber(a[2], x) || !ParseNumber(a[3], y))
        return CommandResult::Fail(usage);
    if (what == "down") {
        if (down) return CommandResult::Fail("touch: finger " + a[1] + " is already down");
        events.InjectPress(id, {x, y});
    } else {
        if (!down) return CommandResult::Fail("touch: finger " + a[1] + " is not down");
        events.InjectMove(id, {x, y});
    }
    fingers[id] = {x, y};
    return CommandResult::Ok(1);
}

}  // namespace

void RegisterTouchCommand() { ScriptHooks::RegisterCommand("touch", Touch); }

}  // namespace engine
