// The game's own content: fighting sounds are heard from where they happen, music and the HUD's sounds
// play flat, and every view of the player has an ear.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "TestKit.h"

namespace {

// A file that can't be opened fails the expectation, but the test goes on with an empty object.
// Malformed text makes the parser throw, which gtest reports as a failure of the running test.
nlohmann::json Read(const std::string& path) {
    std::ifstream in(testkit::RepoContentDir() + "/" + path);
    EXPECT_TRUE(in) << path;
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
}

// One audio component with the name of the object that carries it. The name serves the failure
// messages and also picks out the sources that play flat by name.
struct Source {
    std::string object;
    nlohmann::json fields;
};

// Both parts of a Source are copied, so the result stays valid after a temporary document such as
// Sources(Read(path)) is gone. An object without a "components" key counts as having none.
std::vector<Source> Sources(const nlohmann::json& doc) {
    std::vector<Source> out;
    for (auto& o : doc["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "AudioSource") out.push_back({o["name"], c});
    return out;
}

// A source that leaves out spatialBlend counts as flat (0), so it passes the checks for flat
// sounds and fails those for positional ones.
float Blend(const Source& s) { return s.fields.value("spatialBlend", 0.f); }

TEST(SoundPlacement, EveryBlastAndWeaponOfTheFightIsPositional) {
    // Templates whose sounds are all out in the world: blasts, hit effects, the cars.
    for (const char* path : {"templates/enemies/DeathBlast.json", "templates/enemies/DeathSparks.json",
                             "templates/enemies/Explosion.json", "templates/enemies/EnemyCar.json",
                             "templates/enemies/EnemyHeavy.json", "templates/enemies/TrafficBlue.json",
                             "templates/player-forms/Car.json", "templates/player/Robot.json"}) {
        auto sources = Sources(Read(path));
        // Without this check a template that has lost its sources would pass, because the loop
        // below would have nothing to test.
        EXPECT_FALSE(sources.empty()) << path;
        for (const Source& s : sources) {
            EXPECT_EQ(Blend(s), 1.f) << path << ": \"" << s.object << "\"";
            // The defaults make a missing maxDistance fail: 0 is not greater than the assumed
            // minimum of 1.
            EXPECT_GT(s.fields.value("maxDistance", 0.f), s.fields.value("minDistance", 1.f)) << path;
        }
    }
}

TEST(SoundPlacement, TheGameplaySceneKeepsMusicAndHudFlatAndTheRestPositional) {
    int positional = 0;
    for (const Source& s : Sources(Read("scenes/GamePlay.json"))) {
        // A missing group counts as "Effects", so a source is scene-wide only if it names "Music"
        // or sits on one of the three listed objects.
        const bool sceneWide = s.fields.value("group", "Effects") == "Music" || s.object == "CountDown" ||
                               s.object == "UIClick" || s.object == "GameController";
        if (sceneWide) EXPECT_EQ(Blend(s), 0.f) << "\"" << s.object << "\" plays flat";
        else positional += Blend(s) == 1.f;
    }
    // This is a floor for the total. A source outside the scene-wide set that is not fully
    // positional fails nothing by itself, it just isn't counted: ten such sources with three of
    // them flat give 7 and fail here.
    EXPECT_GE(positional, 8) << "the robot's hit boxes, its footsteps and gun, the stomp, the bullet impacts";
}

TEST(SoundPlacement, TheFightMusicAndTheClocksTickAreTheirOwnSounds) {
    auto scene = Read("scenes/GamePlay.json");
    std::map<std::string, std::string> clips;
    // Clips are keyed by object name, so the last source wins if two share one. A missing object
    // reads as an empty clip below and fails the comparison.
    for (const Source& s : Sources(scene)) clips[s.object] = s.fields.value("clip", "");
    EXPECT_EQ(clips["BGMusic"], "sounds/gameplay_music.wav");
    EXPECT_EQ(clips["CountDown"], "sounds/countdown_tick.wav");
}

TEST(SoundPlacement, EachViewOfThePlayerCarriesTheEar) {
    int ears = 0;
    const auto scene = Read("scenes/GamePlay.json");
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", nlohmann::json::array())) ears += c["type"] == "AudioListener";
    EXPECT_EQ(ears, 1) << "the robot's camera; the forms' cameras come from templates";
    for (const char* path : {"templates/player-forms/CarCamera.json", "templates/player-forms/DinoCamera.json",
                             "templates/player-forms/RobotToCar.json", "templates/player-forms/RobotToDino.json"}) {
        // Counted afresh for each template, so one with two listeners can't make up for one with
        // none.
        int n = 0;
        const auto doc = Read(path);
        for (auto& o : doc["objects"])
            for (auto& c : o.value("components", nlohmann::json::array())) n += c["type"] == "AudioListener";
        EXPECT_EQ(n, 1) << path;
    }
}

}  // namespace
