#include "AttractMode.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/Scenes.h"

using namespace engine;

namespace app {
namespace {

const std::string& MainMenuName() {
    static const std::string name(EnumName(Scenes::MainMenu));
    return name;
}

// Above every canvas of the game's scenes, so it stays readable over menus, the HUD and panels.
constexpr int kLabelSortingOrder = 1000;

}  // namespace

AttractMode::AttractMode() : seenUses_(Engine::Current().GetService<DeviceInput>().uses()) {}

AttractMode::~AttractMode() {
    if (!playing() || !Engine::HasCurrent()) return;
    bot_->LetGo();
    bot_.reset();
    // Its scenes may be running still: the session goes back, the demo's saves stay in its folder.
    session_.reset();
}

double AttractMode::idleSeconds() const { return menu_ && !playing() ? Time::unscaledTime - idleSince_ : 0.0; }

void AttractMode::Tick() {
    Engine& e = Engine::Current();
    const uint64_t uses = e.GetService<DeviceInput>().uses();
    const bool used = uses != seenUses_;
    seenUses_ = uses;
    if (playing()) {
        if (used) Stop();
        else bot_->Tick();
        return;
    }
    const Scene* scene = e.scenes().activeScene();
    const Scene* menu = scene && scene->name() == MainMenuName() ? scene : nullptr;
    // The count starts when the menu is entered and again after every use of a control.
    if (menu != menu_ || used) idleSince_ = Time::unscaledTime;
    menu_ = menu;
    // A frame's length of slack: frame times summed in floating point land a hair short of a minute.
    if (menu_ && Time::unscaledTime - idleSince_ + 1e-6 >= double(kIdleSeconds)) Start();
}

void AttractMode::Start() {
    session_.emplace();
    if (!session_->started()) {
        session_.reset();
        idleSince_ = Time::unscaledTime;  // try again after another idle minute
        return;
    }
    Log::Info("Demo: attract mode after " + std::to_string(int(kIdleSeconds)) + " s without input");
    bot_.emplace(/*stopAfterOutcome=*/false);
    ShowLabel();
    ++demos_;
    bot_->Tick();
}

void AttractMode::Stop() {
    bot_->LetGo();
    bot_.reset();
    Engine& e = Engine::Current();
    // The touch or click that ended the demo must not also press what is under it on the menu, and
    // no load the bot asked for may switch away from the menu afterwards.
    e.GetService<EventSystem>().CancelPointers();
    e.scenes().CancelPendingLoad();
    if (label_) DestroyImmediate(label_.get());
    label_ = nullptr;
    // The demo's scene is torn down while its session still stands, so nothing it does on the way
    // out can reach the player's; the menu's own start-up runs in the coming frame on the player's.
    if (!e.scenes().LoadNow(MainMenuName())) Log::Error("Demo: the main menu cannot be loaded after the demo");
    session_->End();
    session_.reset();
    menu_ = e.scenes().activeScene();
    idleSince_ = Time::unscaledTime;
    Log::Info("Demo: a control was used; back to the main menu");
}

void AttractMode::ShowLabel() {
    Scene& kept = Engine::Current().scenes().persistentScene();
    GameObject* root = kept.CreateObject(kLabelName);
    root->AddComponent<Canvas>()->sortingOrder = kLabelSortingOrder;
    root->AddComponent<CanvasScaler>();
    // A dark band at the bottom middle, between the stick and the buttons; taps pass through it.
    GameObject* band = kept.CreateObject("Band", &root->transform());
    auto* rect = band->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.f};
    rect->pivot = {0.5f, 0.f};
    rect->anchoredPosition = {0.f, 40.f};
    rect->sizeDelta = {760.f, 96.f};
    auto* image = band->AddComponent<Image>();
    image->color = {0.f, 0.f, 0.f, 0.55f};
    image->raycastTarget = false;
    GameObject* line = kept.CreateObject("Text", &band->transform());
    auto* textRect = line->AddComponent<RectTransform>();
    textRect->anchorMin = {0.f, 0.f};
    textRect->anchorMax = {1.f, 1.f};
    textRect->sizeDelta = {0.f, 0.f};
    auto* text = line->AddComponent<Text>();
    text->text = kLabelText;
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1.f, 0.85f, 0.2f, 1.f};
    text->raycastTarget = false;
    label_ = root;
}

}  // namespace app
