// The save file: creation, verification by hash, tolerant reading, resets and safe writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "TestKit.h"
#include "platform/io/File.h"
#include "platform/io/Sha256.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/Velk_SaveLoad.h"

namespace {

using OJson = nlohmann::ordered_json;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct SaveFileTest : ::testing::Test {
    SaveFileTest() { GameManager::ResetForTests(); }
    ~SaveFileTest() override {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    testkit::TestEngine t;
    testkit::LogCapture log;
    std::string path = t.dataDir() + "/SavedGame.json";

    void FirstLoad() { InitializeGame(); }
    OJson FileJson() { return OJson::parse(Slurp(path)); }
};

TEST_F(SaveFileTest, FirstRunWritesTheDefaultRecordWithAValidHash) {
    FirstLoad();
    EXPECT_EQ(Velk_SaveLoad::GetSavePath(), path);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[info] New Game Creation Successful --> " + path});
    OJson j = FileJson();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Level", "Coins", "Gems", "Robots", "LevelReward", "LinkTrue",
                                              "hashOfSaveData"}));
    EXPECT_EQ(j["Level"], 1);
    EXPECT_EQ(j["Robots"], OJson::parse("[true, false, false, false]"));
    EXPECT_EQ(j["LevelReward"].size(), 25u);
    // The stored hash is the SHA-256 of the file's own text with the hash member emptied.
    std::string hash = j["hashOfSaveData"];
    EXPECT_EQ(hash.size(), 64u);
    std::string text = Slurp(path);
    std::string emptied = text;
    emptied.replace(emptied.find(hash), hash.size(), "");
    EXPECT_EQ(engine::Sha256Hex(emptied), hash);
    EXPECT_TRUE(GameManager::Instance().Initialized);
}

TEST_F(SaveFileTest, ASecondRunLoadsWithoutWarning) {
    FirstLoad();
    SaveData::Instance->Coins = 1150;
    Velk_SaveLoad::SaveProgress();
    log.Clear();
    GameManager::ResetForTests();
    FirstLoad();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[info] Game Load Successful --> " + path});
    EXPECT_EQ(SaveData::Instance->Coins, 1150);
}

TEST_F(SaveFileTest, TheHashTextHasAnEmptyHashMember) {
    FirstLoad();
    OJson j = OJson::parse(Velk_SaveLoad::SaveObjectJSON());
    ASSERT_TRUE(j.contains("hashOfSaveData"));
    EXPECT_EQ(j["hashOfSaveData"], "");
}

TEST_F(SaveFileTest, SavingTwiceWithoutAChangeWritesIdenticalFiles) {
    FirstLoad();
    std::string first = Slurp(path);
    Velk_SaveLoad::SaveProgress();
    EXPECT_EQ(Slurp(path), first);
}

// What an edit outside the game does on the next load.
TEST_F(SaveFileTest, EditsOutsideTheGame) {
    struct Case {
        const char* what;
        std::function<std::string(OJson)> edit;  // the original file as JSON -> new file text
        bool reset;
        bool keepsBadCopy;
    };
    const Case cases[] = {
        {"coin count changed", [](OJson j) { j["Coins"] = 99999; return j.dump(4); }, true, true},
        {"hash removed", [](OJson j) { j.erase("hashOfSaveData"); return j.dump(4); }, true, true},
        {"hash emptied", [](OJson j) { j["hashOfSaveData"] = ""; return j.dump(4); }, true, true},
        {"hash in capitals", [](OJson j) {
             std::string h = j["hashOfSaveData"];
             for (auto& c : h) c = char(std::toupper(c));
             j["hashOfSaveData"] = h;
             return j.dump(4);
         }, true, true},
        {"members reordered and re-indented", [](OJson j) {
             OJson r = OJson::object();
             r["hashOfSaveData"] = j["hashOfSaveData"];
             for (auto it = j.begin(); it != j.end(); ++it) {
                 if (it.key() != "hashOfSaveData") r[it.key()] = it.value();
             }
             return r.dump(1) + "\n\n";
         }, false, false},
        {"unknown member added", [](OJson j) { j["Extra"] = 5; return j.dump(2); }, false, false},
        {"not JSON", [](OJson) { return std::string("{\"Coins\": 12,"); }, true, true},
        {"wrong member type", [](OJson j) { j["Coins"] = "lots"; return j.dump(4); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bad");
        GameManager::ResetForTests();
        FirstLoad();
        SaveData::Instance->Coins = 1150;
        SaveData::Instance->Level = 3;
        Velk_SaveLoad::SaveProgress();
        std::string edited = c.edit(FileJson());
        Write(path, edited);
        log.Clear();
        GameManager::ResetForTests();
        FirstLoad();
        const bool warned = log.Contains("[warning] Save file modification detected, Resetting your progress !");
        EXPECT_EQ(warned, c.reset);
        EXPECT_TRUE(log.Contains("[info] Game Load Successful --> " + path)) << "logged after a reset too";
        EXPECT_EQ(SaveData::Instance->Coins, c.reset ? 0 : 1150);
        EXPECT_EQ(SaveData::Instance->Level, c.reset ? 1 : 3);
        if (c.reset) {
            OJson now = FileJson();
            EXPECT_EQ(now["Coins"], 0) << "the file is rewritten with the defaults";
            EXPECT_EQ(now["hashOfSaveData"].get<std::string>().size(), 64u);
        }
        EXPECT_EQ(std::filesystem::exists(path + ".bad"), c.keepsBadCopy);
        if (c.keepsBadCopy) {
            EXPECT_EQ(Slurp(path + ".bad"), edited) << "the replaced file is kept as it was";
        }
    }
}

TEST_F(SaveFileTest, AnArrayFromTheFileReplacesTheWholeArray) {
    FirstLoad();
    SaveData::Instance->Robots = {true, true, false, false, true, true};  // a longer list, saved properly
    Velk_SaveLoad::SaveProgress();
    GameManager::ResetForTests();
    FirstLoad();
    EXPECT_EQ(SaveData::Instance->Robots, (std::vector<bool>{true, true, false, false, true, true}));
}

TEST_F(SaveFileTest, ASaveThatCannotBeWrittenLeavesTheOldFileAndTheGameGoesOn) {
    FirstLoad();
    std::string before = Slurp(path);
    if (::geteuid() == 0) {
        // Root ignores permissions: make the target's folder vanish instead.
        std::filesystem::rename(t.dataDir(), t.dataDir() + ".moved");
        SaveData::Instance->Coins = 5;
        EXPECT_FALSE(Velk_SaveLoad::SaveProgress());
        std::filesystem::rename(t.dataDir() + ".moved", t.dataDir());
    } else {
        std::filesystem::permissions(t.dataDir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        SaveData::Instance->Coins = 5;
        EXPECT_FALSE(Velk_SaveLoad::SaveProgress());
        std::filesystem::permissions(t.dataDir(), std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(Slurp(path), before);
    bool errorLogged = false;
    for (auto& l : log.lines()) errorLogged = errorLogged || l.rfind("[error] ", 0) == 0;
    EXPECT_TRUE(errorLogged);
}

}  // namespace
