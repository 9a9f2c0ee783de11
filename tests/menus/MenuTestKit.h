// Menu scenes built in code for the menu tests: scenes made by name through the scene manager (so
// button taps really load the next scene), UI elements on a 1920 x 1080 canvas, and a fresh
// session and progress record per test.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

namespace menukit {

using namespace engine;

class MenuTest : public ::testing::Test {
public:
    using Builder = std::function<void(Scene&)>;

    MenuTest() {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        auto& sm = te.engine().scenes();
        sm.SetBuildList({"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
        sm.SetFactory([this](const std::string& name, int index) {
            auto s = std::make_unique<Scene>(name, index);
            if (auto it = builders.find(name); it != builders.end()) it->second(*s);
            return s;
        });
    }
    ~MenuTest() override {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }

    // A progress record already on disk, as a player who has played before has it.
    void SaveProgress(int level, int coins, std::vector<bool> robots = {true, false, false, false}) {
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Level = level;
        SaveData::Instance->Coins = coins;
        SaveData::Instance->Robots = std::move(robots);
        Velk_SaveLoad::SaveProgress();
        SaveData::Instance.reset();
    }
    // The record as the file holds it, read and verified by a fresh load (no reset warning).
    SaveData FileRecord() {
        auto live = std::move(SaveData::Instance);
        SaveData::Instance = std::make_unique<SaveData>();
        testkit::LogCapture quiet;
        Velk_SaveLoad::LoadProgress();
        EXPECT_EQ(quiet.Count("[warning] Save file modification detected, Resetting your progress !"), 0);
        SaveData copy = *SaveData::Instance;
        SaveData::Instance = std::move(live);
        return copy;
    }

    bool Load(const std::string& name) { return te.engine().scenes().LoadNow(name); }
    std::string SceneName() { return te.engine().scenes().activeScene()->name(); }
    template <class T>
    T* Find() { return te.engine().scenes().activeScene()->FindObjectOfType<T>(true); }

    // --- UI in code ---
    static GameObject* Canvas(Scene& s) {
        GameObject* g = s.CreateObject("Canvas");
        g->AddComponent<engine::Canvas>();
        g->AddComponent<CanvasScaler>();
        return g;
    }
    static GameObject* Element(Scene& s, const std::string& name, GameObject* parent, Vector2 centre = {0, 0},
                               Vector2 size = {200, 100}) {
        GameObject* g = s.CreateObject(name, parent ? &parent->transform() : nullptr);
        auto* r = g->AddComponent<RectTransform>();
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        return g;
    }
    static Button* MakeButton(Scene& s, const std::string& name, GameObject* parent, Vector2 centre = {0, 0},
                              Vector2 size = {200, 100}) {
        GameObject* g = Element(s, name, parent, centre, size);
        g->AddComponent<Image>();
        return g->AddComponent<Button>();
    }
    static Text* MakeText(Scene& s, const std::string& name, GameObject* parent) {
        return Element(s, name, parent)->AddComponent<Text>();
    }
    // A real tap at the button's centre, carried out over the next frame.
    void Tap(GameObject* g) {
        auto& layout = te.engine().GetService<UiLayout>();
        layout.Layout();
        te.engine().GetService<EventSystem>().InjectTap(g->GetComponent<RectTransform>()->screenRect().center());
        te.Step();
    }

    testkit::TestEngine te;
    testkit::LogCapture log;
    std::map<std::string, Builder> builders;
};

}  // namespace menukit
