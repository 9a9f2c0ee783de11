/*
 * Hooks the UI into the engine's registries and implements two script commands and a describer.
 * The click command resolves an object path, rules out controls that could not take a tap,
 * refreshes the layout and then hit-tests the element's centre before injecting a tap there. The
 * tap command injects at the given pixels without those checks. Both hand the tap to EventSystem
 * instead of calling a control themselves, so a scripted tap is routed by position. The describer
 * only reads components and writes what it finds as JSON.
 */
#include "platform/ui/RegisterUiTypes.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationPlacement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchCommand.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderer.h"

namespace engine {

namespace {

// Components rounded to 1/1000: the float's noise ("0.0599999") says nothing to a reader.
nlohmann::ordered_json ColorJson(const Color& c) {
    // Widening to double before rounding makes the result the double closest to three decimals:
    // 0.0599999 becomes 59.9999, rounds to 60 and ends as 0.06.
    auto r = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
    return nlohmann::ordered_json::array({r(c.r), r(c.g), r(c.b), r(c.a)});
}

// Keeps the listeners' order; a button without listeners gives an empty array, not null.
nlohmann::ordered_json Bindings(const std::vector<PersistentListener>& ls) {
    auto a = nlohmann::ordered_json::array();
    for (auto& l : ls) a.push_back(l.component + "." + l.method);
    return a;
}

// Each component found adds its own key, so a missing key tells the reader that the object lacks
// that component.
void DescribeUi(const GameObject& g, nlohmann::ordered_json& out) {
    if (auto* t = g.GetComponent<Text>()) out["text"] = t->text;
    if (auto* im = g.GetComponent<Image>()) {
        nlohmann::ordered_json j;
        j["enabled"] = im->enabled();
        const auto& s = im->activeSprite();
        // Both branches are wrapped in the JSON type because the conditional needs one common
        // type; no active sprite is written as null.
        j["sprite"] = s ? nlohmann::ordered_json(Assets::PathOf(s.get())) : nlohmann::ordered_json(nullptr);
        j["color"] = ColorJson(im->color);
        j["imageType"] = std::string(EnumName(im->imageType));
        // JSON has no NaN or infinity, so a fill amount that is not finite is written as null.
        j["fillAmount"] = std::isfinite(im->fillAmount) ? nlohmann::ordered_json(im->fillAmount) : nlohmann::ordered_json(nullptr);
        out["image"] = j;
    }
    if (auto* b = g.GetComponent<Button>()) {
        nlohmann::ordered_json j;
        j["interactable"] = b->interactable;
        j["onClick"] = Bindings(b->onClick.persistent());
        out["button"] = j;
    }
    // The nested braces become a JSON object, not an array, because each inner pair starts with a
    // string.
    if (auto* s = g.GetComponent<Slider>()) out["slider"] = {{"value", s->value}, {"interactable", s->interactable}};
    if (auto* d = g.GetComponent<Dropdown>()) {
        auto opts = nlohmann::ordered_json::array();
        for (auto& o : d->options) opts.push_back(o.text);
        out["dropdown"] = {{"value", d->value}, {"options", opts}, {"interactable", d->interactable}};
    }
    if (auto* cg = g.GetComponent<CanvasGroup>())
        out["canvasGroup"] = {{"alpha", cg->alpha}, {"interactable", cg->interactable}, {"blocksRaycasts", cg->blocksRaycasts}};
}

// The checks run from the path to the screen, and the first that fails names the reason. Nothing
// is injected unless all of them pass.
CommandResult Click(const std::vector<std::string>& a) {
    if (a.size() != 1) return CommandResult::Fail("click: expected PATH");
    const std::string& path = a[0];
    std::string error;
    GameObject* g = FindObjectByPath(path, error);
    if (!g) return CommandResult::Fail("click: " + error);
    if (!g->activeInHierarchy()) return CommandResult::Fail("click: \"" + path + "\" is inactive");
    auto* s = g->GetComponent<Selectable>();
    if (!s) return CommandResult::Fail("click: \"" + path + "\" has no button");
    if (!s->IsInteractable()) return CommandResult::Fail("click: \"" + path + "\" is not interactable");
    auto& events = Engine::Current().GetService<EventSystem>();
    auto& layout = Engine::Current().GetService<UiLayout>();
    // Objects may have moved or been switched on since the last pass, so the layout runs again
    // before the element's rectangle and the hit test are used.
    layout.Layout();
    const UiElement* e = layout.ElementOf(*g);
    if (!e) return CommandResult::Fail("click: \"" + path + "\" is not on a canvas");
    Vector2 centre = e->screen.center();
    // Only the centre is probed: a control whose edge is covered still passes, while one covered
    // just at its centre fails.
    GameObject* reached = events.TargetAt(centre);
    if (reached != g) {
        // Name what lies on top: the control that would take the tap, or the element that swallows it.
        const UiElement* top = layout.HitTest(centre);
        // Another control at that point is named first; failing that, the topmost element hit,
        // which blocks the tap without taking it. With neither, nothing at the centre catches
        // taps, not even this element.
        GameObject* cover = reached ? reached : top ? top->object : nullptr;
        if (!cover) return CommandResult::Fail("click: \"" + path + "\" lets taps through");
        return CommandResult::Fail("click: \"" + path + "\" is covered by \"" + ObjectPath(*cover) + "\"");
    }
    events.InjectTap(centre);
    return CommandResult::Ok(1);
}

CommandResult Tap(const std::vector<std::string>& a) {
    float x, y;
    // The count is tested first, so the arguments are read only when both exist, and x and y are
    // used only after both have parsed.
    if (a.size() != 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y))
        return CommandResult::Fail("tap: expected X Y in pixels from the bottom-left corner");
    Engine::Current().GetService<EventSystem>().InjectTap({x, y});
    return CommandResult::Ok(1);
}

}  // namespace

void RegisterUiTypes() {
    TypeRegistry::RegisterComponent<RectTransform>();
    TypeRegistry::RegisterComponent<Canvas>();
    TypeRegistry::RegisterComponent<CanvasScaler>();
    TypeRegistry::RegisterComponent<CanvasGroup>();
    TypeRegistry::RegisterComponent<Image>();
    TypeRegistry::RegisterComponent<Text>();
    TypeRegistry::RegisterComponent<Button>();
    TypeRegistry::RegisterComponent<Slider>();
    TypeRegistry::RegisterComponent<Dropdown>();
    TypeRegistry::RegisterComponent<RectMask>();
    TypeRegistry::RegisterComponent<OrientationPlacement>();
    TypeRegistry::RegisterComponent<ScrollRect>();
    // The loader needs only the full path and ignores the first argument. A ContentError from
    // LoadFile passes through to whoever asked for the asset.
    Assets::RegisterLoader<Sprite>([](const std::string&, const std::string& full) { return Sprite::LoadFile(full); });
    ScriptHooks::RegisterCommand("click", Click);
    ScriptHooks::RegisterCommand("tap", Tap);
    RegisterTouchCommand();
    ScriptHooks::RegisterDescriber(DescribeUi);
}

}  // namespace engine
