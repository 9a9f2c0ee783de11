/*
 * A tap passes a chain of checks, from active and interactable to laid out and uncovered, and the
 * first that fails reports the button's path with its reason before any event is injected.
 */
#include "DemoTap.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/FieldIO.h"
#include "platform/core/ScriptHooks.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

using namespace engine;

namespace app {

GameObject* FindButton(const std::string& path) {
    // The lookup's message is dropped; callers see just null.
    std::string error;
    return FindObjectByPath(path, error);
}

bool TapButton(GameObject& button, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = ObjectPath(button) + reason;
        return false;
    };
    if (!button.activeInHierarchy()) return fail(" is hidden");
    const auto* s = button.GetComponent<Selectable>();
    if (!s) return fail(" has no button");
    if (!s->IsInteractable()) return fail(" is not interactable");
    auto& events = Engine::Current().GetService<EventSystem>();
    auto& layout = Engine::Current().GetService<UiLayout>();
    // Lays the UI out first, so the centre taken below and the hit test use current rectangles.
    layout.Layout();
    const UiElement* e = layout.ElementOf(button);
    if (!e) return fail(" is not on a canvas");
    const Vector2 centre = e->screen.center();
    if (events.TargetAt(centre) != &button) return fail(" is covered");
    events.InjectTap(centre);
    return true;
}

}  // namespace app
