// Building UI in code for the UI tests: a 1920 x 1080 canvas (one canvas unit = one pixel) with
// elements placed by centre and size, and buttons that count their clicks.
#pragma once

#include <string>

#include "TestKit.h"
#include "platform/core/ScriptHooks.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RegisterUiTypes.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace uitest {

using namespace engine;

class UiScene {
public:
    explicit UiScene(std::string contentDir = {}) : te(std::move(contentDir)) { RegisterUiTypes(); }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* g = te.scene().CreateObject(name);
        g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        g->AddComponent<CanvasScaler>();
        return g;
    }
    // An element centred `centre` pixels from the parent's centre.
    GameObject* Element(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        GameObject* g = te.scene().CreateObject(name, &parent->transform());
        auto* r = g->AddComponent<RectTransform>();
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        return g;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size, int* clicks) {
        GameObject* g = Element(name, parent, centre, size);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Screen point of an element's centre after a fresh layout.
    Vector2 CentreOf(GameObject* g) {
        layout().Layout();
        return g->GetComponent<RectTransform>()->screenRect().center();
    }
    CommandResult Run(const std::string& name, std::vector<std::string> args) {
        const ScriptHooks::Command* c = ScriptHooks::FindCommand(name);
        if (!c) return CommandResult::Fail("no command " + name);
        return (*c)(args);
    }
    EventSystem& events() { return te.engine().GetService<EventSystem>(); }
    UiLayout& layout() { return te.engine().GetService<UiLayout>(); }

    testkit::TestEngine te;
};

}  // namespace uitest
