/*
 * Checks what a headless engine reports about screen, machine and quality level. The screen size
 * and rate are fixed, so they are compared with constants; machine facts vary, so they are
 * compared with SDL or only required to be present. The processor name parser takes its text as an
 * argument, which lets the test feed it samples from other machines.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestKit.h"
#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/app/SystemInfo.h"

using engine::QualitySettings;
using engine::Screen;
using engine::SystemInfo;

TEST(Screen, HeadlessRunReportsAFullHdScreenAtSixtyHertz) {
    testkit::TestEngine t;
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_EQ(Screen::currentResolution().width, 1920);
    EXPECT_EQ(Screen::currentResolution().height, 1080);
    EXPECT_EQ(Screen::currentResolution().refreshRate, 60);
    EXPECT_GT(Screen::dpi(), 0.f);
    EXPECT_FALSE(Screen::fullScreen());
}

TEST(SystemInfo, ProcessorNameIsTakenFromCpuInfo) {
    // The name comes from "model name", "Hardware" or "Processor", without the spacing after the
    // colon. Letter case matters: lower-case "processor" holds the core's index and must not be
    // taken for a name. Repeated "model name" lines, one per core, give a single name, and text
    // without such a key gives an empty string.
    struct Case {
        const char *cpuinfo, *name;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n"
         "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz\n",
         "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz"},
        {"processor\t: 0\nBogoMIPS\t: 38.40\nCPU part\t: 0xd03\n\nHardware\t: Qualcomm Technologies, Inc SM8150\n",
         "Qualcomm Technologies, Inc SM8150"},
        {"Processor\t: AArch64 Processor rev 4 (aarch64)\nprocessor\t: 0\n", "AArch64 Processor rev 4 (aarch64)"},
        {"processor\t: 0\nflags\t\t: fpu\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemInfo::ProcessorNameFromCpuInfo(c.cpuinfo), c.name) << c.cpuinfo;
}

TEST(SystemInfo, DeviceFactsComeFromThisMachine) {
    testkit::TestEngine t;
    EXPECT_EQ(SystemInfo::processorCount(), SDL_GetCPUCount());
    EXPECT_EQ(SystemInfo::systemMemorySize(), SDL_GetSystemRAM());
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::processorType().empty());
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    // No GL context in a headless run, so no graphics device until a renderer names one.
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "None");
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 0);
}

TEST(QualitySettings, CurrentLevelNamesOneOfTheLevels) {
    testkit::TestEngine t;
    const auto& names = QualitySettings::names();
    // Stops here if there are no levels, since no index could then pass the range check.
    ASSERT_FALSE(names.empty());
    EXPECT_GE(QualitySettings::GetQualityLevel(), 0);
    EXPECT_LT(QualitySettings::GetQualityLevel(), static_cast<int>(names.size()));
}
