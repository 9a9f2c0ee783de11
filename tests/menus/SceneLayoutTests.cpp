// The game's own scenes laid out on phone screens from 4:3 to 21:9, in portrait and around a notch:
// every active button, on-screen control and text lies on the screen (inside its safe area), no two
// controls overlap, and each control stays big enough for a finger.
//
// The size floor is 44 dp at the control's short side, about 7 mm: the smaller of the two phone
// platforms' minimum touch targets (44 pt on one, 48 dp on the other). A dp is 1/160 inch; each
// screen below states how many pixels it has per dp.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptHooks.h"
#include "platform/input/TouchPad.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace {

using namespace engine;

constexpr float kMinTargetDp = 44.f;

struct PhoneScreen {
    const char* name;
    int width, height;        // pixels
    SafeAreaInsets insets;    // pixels: left, bottom, right, top
    float pixelsPerDp;
};

const PhoneScreen kScreens[] = {
    {"Tablet4x3", 1024, 768, {}, 1.f},                // a 4:3 tablet of 1024 x 768 points
    {"Phone16x9", 1920, 1080, {}, 3.f},               // 640 x 360 dp at three pixels per dp
    {"Phone19x9", 2340, 1080, {}, 3.f},               // 19.5:9, counted at the narrow 360 dp
    {"Phone21x9", 2520, 1080, {}, 3.f},
    {"Portrait360x640", 360, 640, {}, 1.f},           // a window of a phone's size in dp
    {"NotchLandscape", 2340, 1080, {132, 63, 132, 0}, 3.f},  // camera cut-out and rounded corners each side, home bar
    {"NotchPortrait", 360, 780, {0, 24, 0, 32}, 1.f},        // status bar with a cut-out, gesture bar
};

// A scene as a player meets it: after `seconds` of play, with `panel` (a path from a scene root)
// shown over it. A panel is a dialogue that covers the scene: only what lies in it is checked.
struct SceneState {
    const char* scene;
    const char* panel;
    float seconds;
    const char* label;
    bool controls = true;  // it offers something to tap (a loading screen or the splash does not)
};
void PrintTo(const SceneState& c, std::ostream* os) { *os << c.label; }

const SceneState kStates[] = {
    {"Consent", nullptr, 0.f, "Consent"},
    {"SplashScreen", nullptr, 0.f, "Splash", false},
    {"MainMenu", nullptr, 0.f, "MainMenu"},
    {"MainMenu", nullptr, 2.5f, "MainMenuWithOffer"},  // the rewarded-video card shows after 2 s
    {"MainMenu", "Canvas/Store", 0.f, "Store"},
    {"MainMenu", "Canvas/Settings", 0.f, "Settings"},
    {"MainMenu", "Canvas/HelpScreen", 0.f, "MenuHelp"},
    {"MainMenu", "Canvas/ExitDialogue", 0.f, "ExitDialogue"},
    {"MainMenu", "Canvas/ResetDialogue", 0.f, "ResetDialogue"},
    {"LevelSelection", nullptr, 0.f, "LevelSelection"},
    {"LevelSelection", "Canvas/LoadingScreen", 0.f, "LevelLoading", false},
    {"PlayerSelection", nullptr, 0.f, "PlayerSelection"},
    {"PlayerSelection", "Canvas/LoadingScreen", 0.f, "RobotLoading", false},
    {"GamePlay", nullptr, 0.f, "GameplayHud"},
    {"GamePlay", "Canvas/PauseMenu", 0.f, "PauseMenu"},
    {"GamePlay", "Canvas/HelpScreen", 0.f, "GameplayHelp"},
    {"GamePlay", "Canvas/GameExit", 0.f, "GameExit"},
    {"GamePlay", "Canvas/LevelComplete", 0.f, "LevelComplete"},
    {"GamePlay", "Canvas/FinalComplete", 0.f, "FinalComplete"},
    {"GamePlay", "Canvas/LevelFailed", 0.f, "LevelFailed"},
    {"GamePlay", "Canvas/LoadingScreen", 0.f, "GameplayLoading", false},
    {"GamePlay", "Canvas/Controls/CarControls", 0.f, "CarControls"},    // the robot turned into the car
    {"GamePlay", "Canvas/Controls/DinoControls", 0.f, "DinoControls"},  // and into the dino
};

std::string PathOf(const GameObject& g) {
    std::string p = g.name;
    for (Transform* t = g.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

bool IsBelow(const GameObject& g, const GameObject& root) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

std::string Describe(const ScreenRect& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
    return o.str();
}

// What a finger can tap: buttons and drop-downs, and the input layer's on-screen controls. A touch
// pad is left out: it is the drag area under the controls by design. Sliders are dragged, not
// tapped, and a loading bar is not touched at all.
bool IsTapTarget(const UiElement& e) {
    if (e.selectable && e.selectable->enabled() &&
        (dynamic_cast<Button*>(e.selectable) || dynamic_cast<Dropdown*>(e.selectable)))
        return true;
    return e.handlerComponent && e.handlerComponent->enabled() && !dynamic_cast<TouchPad*>(e.handlerComponent) &&
           !dynamic_cast<Slider*>(e.handlerComponent);
}

// Lays the scene out on `screen` and checks every control and text on it (below `panel` when set).
void CheckOn(const PhoneScreen& screen, const GameObject* panel, bool controls) {
    UiLayout& layout = Engine::Current().GetService<UiLayout>();
    layout.Layout();
    const float floorPx = kMinTargetDp * screen.pixelsPerDp;
    const ScreenRect safe{float(screen.insets.left), float(screen.insets.bottom),
                          float(screen.width - screen.insets.left - screen.insets.right),
                          float(screen.height - screen.insets.bottom - screen.insets.top)};
    const ScreenRect full{0, 0, float(screen.width), float(screen.height)};
    constexpr float kSlack = 0.5f;  // pixels of rounding
    struct Target {
        const UiElement* e;
        ScreenRect r;
    };
    std::vector<Target> targets;
    int texts = 0;
    for (const UiElement& e : layout.elements()) {
        if (panel && !IsBelow(*e.object, *panel)) continue;
        if (e.alpha <= 0.01f) continue;
        const bool text = e.text && e.text->enabled();
        const bool tap = IsTapTarget(e);
        if (!text && !tap) continue;
        ScreenRect r = e.screen;
        if (e.clipped) {  // in a scroll view: only the part inside its viewport shows
            float x0 = std::max(r.x, e.clip.x), y0 = std::max(r.y, e.clip.y);
            float x1 = std::min(r.x + r.width, e.clip.x + e.clip.width);
            float y1 = std::min(r.y + r.height, e.clip.y + e.clip.height);
            if (x1 - x0 <= kSlack || y1 - y0 <= kSlack) continue;  // scrolled out of view
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        const CanvasScaler* scaler = e.canvas ? e.canvas->GetComponent<CanvasScaler>() : nullptr;
        const ScreenRect& area = scaler && scaler->applySafeArea ? safe : full;
        EXPECT_TRUE(r.x >= area.x - kSlack && r.y >= area.y - kSlack && r.x + r.width <= area.x + area.width + kSlack &&
                    r.y + r.height <= area.y + area.height + kSlack)
            << PathOf(*e.object) << " at " << Describe(r) << " leaves the area " << Describe(area);
        if (text) ++texts;
        if (tap) {
            EXPECT_GE(std::min(e.screen.width, e.screen.height), floorPx - 0.01f)
                << PathOf(*e.object) << " is " << Describe(e.screen) << ", under " << floorPx << " px at its short side";
            targets.push_back({&e, r});
        }
    }
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const ScreenRect &a = targets[i].r, &b = targets[j].r;
            float ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            float oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            const GameObject &ga = *targets[i].e->object, &gb = *targets[j].e->object;
            if (IsBelow(ga, gb) || IsBelow(gb, ga)) continue;
            EXPECT_FALSE(ox > kSlack && oy > kSlack)
                << PathOf(ga) << " " << Describe(a) << " overlaps " << PathOf(gb) << " " << Describe(b);
        }
    // Something was checked: a wrong panel path or an empty pass would pass anything.
    EXPECT_GT(texts, 0) << "no text";
    if (controls) {
        EXPECT_FALSE(targets.empty()) << "no control to tap";
    }
}

class SceneLayout : public ::testing::TestWithParam<SceneState> {
protected:
    SceneLayout() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
    ~SceneLayout() override {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    testkit::TestEngine t;
    testkit::LogCapture log;
};

// One load per scene state (the gameplay scene takes seconds to load), then every screen shape in
// turn, as a resized window or a turned phone meets it.
TEST_P(SceneLayout, ControlsAndTextsLieOnTheScreenApartAndFingerSized) {
    const SceneState& state = GetParam();
    Screen::SetSize(kScreens[0].width, kScreens[0].height);
    ASSERT_TRUE(t.engine().scenes().LoadNow(state.scene));
    t.Step(2);
    if (state.seconds > 0) t.RunFor(state.seconds);
    GameObject* panel = nullptr;
    if (state.panel) {
        std::string error;
        panel = FindObjectByPath(state.panel, error);
        ASSERT_NE(panel, nullptr) << error;
        panel->SetActive(true);
    }
    for (const PhoneScreen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        Screen::SetSize(screen.width, screen.height);
        Screen::SetSafeAreaInsets(screen.insets);
        t.Step();  // what follows the screen (the crosshair, the left-handed mirror) catches up
        CheckOn(screen, panel, state.controls);
    }
}

INSTANTIATE_TEST_SUITE_P(RealScenes, SceneLayout, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<SceneState>& info) { return std::string(info.param.label); });

}  // namespace
