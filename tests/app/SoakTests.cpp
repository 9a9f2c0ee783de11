// Seeded random input (taps, drags, keys, buttons, stick values) through every scene of the game,
// on the real executable: no crash, no error line, and resident memory flat after warm-up.
// IRONHORN_SOAK_FRAMES sets the frames per scene (scripts/soak runs the long version).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

long FramesPerScene() {
    const char* v = std::getenv("IRONHORN_SOAK_FRAMES");
    return v && *v ? std::strtol(v, nullptr, 10) : 3000;
}

// About `frames` frames of random input at 60 frames per second, with a memory line every
// `memoryEvery` commands.
std::string RandomScript(uint32_t seed, long frames) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const char* keys[] = {"W", "A", "S", "D", "Space", "J", "C", "LeftArrow", "RightArrow", "UpArrow", "DownArrow"};
    const char* buttons[] = {"Jump", "FireBullets"};
    const char* axes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    std::ostringstream s;
    long frame = 0;
    int commands = 0;
    while (frame < frames) {
        switch (pick(6)) {
            case 0:
            case 1: s << "tap " << int(real(0, 1920)) << ' ' << int(real(0, 1080)) << '\n'; break;
            case 2: s << "key " << keys[pick(11)] << (pick(2) ? " down\n" : " up\n"); break;
            case 3: s << (pick(2) ? "press " : "release ") << buttons[pick(2)] << '\n'; break;
            case 4: s << "axis " << (pick(2) ? "virtual " : "touch ") << '"' << axes[pick(4)] << "\" " << real(-1, 1) << '\n'; break;
            default: break;
        }
        int wait = 1 + pick(20);
        s << "wait " << wait / 60.f << '\n';
        frame += wait;
        if (++commands % 200 == 0) s << "memory\ndump\n";
    }
    s << "memory\ndump\n";
    return s.str();
}

TEST(Soak, RandomInputThroughEverySceneLeavesNoErrorAndNoGrowth) {
    const long frames = FramesPerScene();
    const char* scenes[] = {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"};
    uint32_t seed = 1;
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        testkit::TempDir data;
        const std::string script = data.File("soak.txt");
        std::ofstream(script) << RandomScript(seed++, frames);
        auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", scene, "--seed", "7", "--script", script});
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err.substr(0, 2000);
        // Memory after the warm-up stays flat: the first quarter of the run, and every first visit
        // of a scene the taps lead to (menu buttons load other scenes, with assets of their own).
        std::vector<std::pair<long, long>> samples;  // frame, resident KB
        std::vector<std::string> seen;
        long lastFirstVisit = 0;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("{\"memory\"", 0) == 0) {
                auto j = nlohmann::json::parse(line)["memory"];
                samples.emplace_back(j["frame"].get<long>(), j["residentKB"].get<long>());
            } else if (line.rfind("{\"scene\"", 0) == 0 && !samples.empty()) {
                std::string name = nlohmann::json::parse(line)["scene"].get<std::string>();
                if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                    seen.push_back(name);
                    lastFirstVisit = samples.back().first;
                }
            }
        }
        ASSERT_GE(samples.size(), 2u) << r.out.substr(0, 500);
        const long warm = std::max(samples.back().first / 4, lastFirstVisit);
        long low = -1, high = 0;
        for (auto [frame, kb] : samples) {
            if (frame < warm) continue;
            if (low < 0) low = kb;
            high = std::max(high, kb);
        }
        EXPECT_LT(high - low, 1024) << "resident memory grew by " << (high - low) << " KB after warm-up";
        RecordProperty(std::string("residentKB_") + scene, std::to_string(high));
    }
}

}  // namespace
