// The game's own gameplay scene for the level tests: every type the scene may name registered, a
// fresh session, the engine's scene list, and the session and progress cleared afterwards.
#pragma once

#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

class RealGameplayTest : public ::testing::Test {
protected:
    RealGameplayTest() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        engine::Time::timeScale = 1.f;
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
    ~RealGameplayTest() override {
        engine::Time::timeScale = 1.f;
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    // Loads the scene on `level` (the level controller activates it in the first frame).
    bool Load(int level) {
        GameManager::Instance().CurrentLevel = level;
        return t.engine().scenes().LoadNow("GamePlay");
    }
    engine::Scene& scene() { return *t.engine().scenes().activeScene(); }

    testkit::TestEngine t;
    testkit::LogCapture log;
};
