/*
 * Checks the static application settings and the quit request against the engine behind them. A
 * value set through Application is read back through Time or QualitySettings, and the reverse, so
 * each pair must stay one value and not two copies. Each test builds its TestEngine before it
 * touches a setting, because a new engine starts from the defaults.
 */
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/app/Application.h"
#include "platform/app/QualitySettings.h"
#include "platform/core/Time.h"

using engine::Application;
using engine::RuntimePlatform;

TEST(Application, TimeScaleIsTheEnginesTimeScale) {
    testkit::TestEngine t;
    Application::SetTimeScale(0.5f);
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    t.Step(60, 1.f / 60.f);
    EXPECT_NEAR(engine::Time::time, 0.5, 1e-4) << "a second of frames is half a second of game time";
    engine::Time::timeScale = 0.f;
    EXPECT_EQ(Application::timeScale(), 0.f);
}

TEST(Application, QuitEndsTheEnginesRun) {
    testkit::TestEngine t;
    EXPECT_FALSE(t.engine().quitRequested());
    // Quit only raises a request on the live engine, so the test process carries on and can read
    // it.
    Application::Quit();
    EXPECT_TRUE(t.engine().quitRequested());
}

TEST(Application, DefaultsOfADesktopRun) {
    testkit::TestEngine t;
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::identifier(), "com.velk.ironhorn");
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::persistentDataPath(), t.dataDir());
}

TEST(Application, EachEngineStartsFromTheDefaults) {
    {
        // The inner scope destroys this engine before the fresh one is made. The values set here
        // all differ from the defaults, so a leftover would be seen below.
        testkit::TestEngine t;
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetIdentifier("com.example.other");
        Application::SetTargetFrameRate(30);
        Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
        Application::SetVSyncCount(0);
        EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    }
    testkit::TestEngine fresh;
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::identifier(), "com.velk.ironhorn");
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    EXPECT_EQ(Application::vSyncCount(), 1);
}

TEST(Application, VerticalSyncIsTheQualitySettingsValue) {
    testkit::TestEngine t;
    Application::SetVSyncCount(0);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    engine::QualitySettings::SetVSyncCount(1);
    EXPECT_EQ(Application::vSyncCount(), 1);
}
