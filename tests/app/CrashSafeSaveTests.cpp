// The save file survives the game being killed at any moment: the real executable earns progress
// through the level reward path (a won level pays coins and unlocks the next one, then saves) and
// is killed with SIGKILL at random moments. After every kill the file must verify as the game
// verifies it and hold at least the progress it held before. IRONHORN_KILLS sets the number of
// kills (scripts/killtest runs 1,000).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"
#include "platform/core/Engine.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

namespace {

namespace fs = std::filesystem;

int Kills() {
    const char* v = std::getenv("IRONHORN_KILLS");
    return v && *v ? std::atoi(v) : 16;
}

// Starts the game headless in `data` with `script`; returns its process id.
pid_t Start(const std::string& data, const std::string& script) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string exe = IronhornPath();
        // 20 frames a second: the same game-time path in fewer frames, so a run is short.
        execl(exe.c_str(), exe.c_str(), "--headless", "--fps", "20", "--data-dir", data.c_str(), "--scene", "GamePlay",
              "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

struct Progress {
    bool exists = false;
    bool verifies = false;
    int level = 0, coins = 0;
};

// What the game itself would make of the file: its hash check, through the game's own loader.
Progress Read(const std::string& data) {
    Progress p;
    const std::string path = data + "/SavedGame.json";
    if (!fs::exists(path)) return p;
    p.exists = true;
    engine::EngineConfig cfg;
    cfg.contentDir = testkit::RepoContentDir();
    cfg.dataDir = data;
    engine::Engine e(cfg);
    testkit::LogCapture log;
    SaveData::Instance.reset();
    const std::string before = [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    Velk_SaveLoad::LoadProgress();
    p.verifies = !log.Contains("[warning] Save file modification detected, Resetting your progress !");
    if (!p.verifies) {
        ADD_FAILURE() << "the save file did not verify after a kill:\n" << before;
    }
    p.level = SaveData::Instance->Level;
    p.coins = SaveData::Instance->Coins;
    SaveData::Instance.reset();
    return p;
}

std::string WinScript(const testkit::TempDir& dir) {
    const std::string path = dir.File("win.txt");
    // Level 1's two objectives: the tutorial and the first fight.
    std::ofstream(path) << "wait 0.2\ncall VelkDemo.TaskComplete\ncall VelkDemo.TaskComplete\nwait 3\n";
    return path;
}

struct KillFigures {
    int kills = 0, filesChecked = 0, filesLost = 0, leftovers = 0;
};

// What happens to the data folder while a run is under way: `during` is called at a random moment
// of each run before its kill (the folder made read-only), `after` once the run is dead.
struct MidRun {
    std::function<void()> during, after;
};

// Kills the game `kills` times in `data`; with `restartWhenWon` a fresh data folder is started
// whenever the level has been won (the reward path pays only once per level).
KillFigures KillLoop(const std::string& data, const std::string& script, int kills, uint32_t seed,
                     bool restartWhenWon = true, const MidRun& midRun = {}) {
    // Most of a run is loading, and a loaded machine or a sanitizer build makes that slow: a kill
    // waits for the first save of its run (one in five is aimed before it), then a random while
    // within the time the rest of an uninterrupted run took on this machine just now.
    using Clock = std::chrono::steady_clock;
    auto msSince = [](Clock::time_point t) {
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
    };
    auto waitForSave = [](const std::string& folder, pid_t pid) {
        int status = 0;
        while (!fs::exists(folder + "/SavedGame.json") && waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    int loadMs = 0, tailMs = 0;
    {
        testkit::TempDir scratch;
        const auto t0 = Clock::now();
        pid_t pid = Start(scratch.path(), script);
        waitForSave(scratch.path(), pid);
        loadMs = msSince(t0);
        const auto t1 = Clock::now();
        int status = 0;
        waitpid(pid, &status, 0);
        tailMs = msSince(t1);
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> tail(0, std::max(20, tailMs)), early(0, std::max(1, loadMs)), which(0, 4);
    KillFigures f;
    Progress last;
    for (int i = 0; i < kills; ++i) {
        pid_t pid = Start(data, script);
        if (which(rng) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(early(rng)));
        } else {
            waitForSave(data, pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(tail(rng)));
        }
        if (midRun.during) {
            // The game plays on (and tries to save) in the changed folder for a while before the kill.
            midRun.during();
            std::this_thread::sleep_for(std::chrono::milliseconds(tail(rng)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (midRun.after) midRun.after();
        ++f.kills;
        Progress now = Read(data);
        if (now.exists) ++f.filesChecked;
        if ((last.exists && !now.exists) || now.level < last.level || now.coins < last.coins) {
            ++f.filesLost;
            ADD_FAILURE() << "kill " << i << ": progress went from level " << last.level << ", " << last.coins
                          << " coins to level " << now.level << ", " << now.coins << " coins";
        }
        last = now;
        if (restartWhenWon && now.level >= 2) {
            // Won: start over in an empty folder so the next kills land on fresh saves again.
            for (auto& entry : fs::directory_iterator(data)) fs::remove_all(entry.path());
            last = Progress{};
        }
    }
    for (auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++f.leftovers;
    return f;
}

TEST(CrashSafeSave, KilledAtRandomMomentsTheSaveAlwaysVerifiesAndNeverLosesProgress) {
    testkit::TempDir dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    KillFigures f = KillLoop(data, WinScript(dir), Kills(), 11);
    EXPECT_EQ(f.filesLost, 0);
    EXPECT_GT(f.filesChecked, 0) << "no kill came late enough to find a save file";
    RecordProperty("kills", f.kills);
    RecordProperty("filesChecked", f.filesChecked);
    std::printf("kills %d, files checked %d, files lost %d\n", f.kills, f.filesChecked, f.filesLost);
}

TEST(CrashSafeSave, AStartAfterAKillClearsTheUnfinishedTemporaryFiles) {
    testkit::TempDir dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    // What a kill in the middle of a save leaves: a temporary file beside the save.
    std::ofstream(data + "/SavedGame.json.tmp-Ab12Cd") << "{\"Level\": 3";
    std::ofstream(data + "/notes.tmp-keep") << "not ours";
    auto r = RunIronhorn({"--headless", "--data-dir", data, "--scene", "SplashScreen", "--seconds", "0.2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(data + "/SavedGame.json.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(data + "/notes.tmp-keep")) << "only the save's own leftovers go";
}

// Mounts for the full-disk and read-only cases. Root ignores permission bits, so a read-only folder
// is a read-only bind mount and a full disk a small tmpfs; both need root and a kernel that lets this
// process mount (not inside every container). Unmounted when the object goes (scripts/killtest also
// unmounts whatever a killed test run left behind).
class TestMount {
public:
    // A small tmpfs of `size` ("256k") at `at`.
    static std::unique_ptr<TestMount> Tmpfs(const std::string& at, const char* size, std::string& why) {
        fs::create_directories(at);
        if (!Permitted(why)) return nullptr;
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
            return Refused("mount -t tmpfs", why);
        return std::unique_ptr<TestMount>(new TestMount(at));
    }
    // A read-only view of the folder `at` laid over it (mount --bind, then mount -o remount,bind,ro).
    // Files the game already holds open stay writable, as they would on a disk that turned read-only
    // under them; everything it opens, renames or makes from now on is refused.
    static std::unique_ptr<TestMount> ReadOnly(const std::string& at, std::string& why) {
        if (!Permitted(why)) return nullptr;
        if (::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return Refused("mount --bind", why);
        std::unique_ptr<TestMount> m(new TestMount(at));
        if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return Refused("mount -o remount,bind,ro", why);
        return m;
    }
    ~TestMount() { ::umount2(at_.c_str(), MNT_DETACH); }

private:
    explicit TestMount(std::string at) : at_(std::move(at)) {}
    static bool Permitted(std::string& why) {
        if (geteuid() == 0) return true;
        why = "needs root to mount (running as uid " + std::to_string(geteuid()) + ")";
        return false;
    }
    static std::unique_ptr<TestMount> Refused(const char* what, std::string& why) {
        why = std::string(what) + " refused: " + std::strerror(errno) + " (a container without mount rights?)";
        return nullptr;
    }
    std::string at_;
};

TEST(CrashSafeSave, AFullDiskKeepsTheLastGoodSave) {
    testkit::TempDir dir;
    const std::string data = dir.File("disk");
    std::string why;
    auto disk = TestMount::Tmpfs(data, "256k", why);
    if (!disk) GTEST_SKIP() << "the full-disk case " << why;
    // A first good save, then the disk is filled to the last few bytes.
    auto first = RunIronhorn({"--headless", "--fps", "20", "--data-dir", data, "--scene", "GamePlay", "--script", WinScript(dir)});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    Progress good = Read(data);
    ASSERT_TRUE(good.verifies);
    ASSERT_EQ(good.level, 2);
    {
        std::ofstream fill(data + "/filler", std::ios::binary);
        std::string block(4096, 'x');
        while (fill.write(block.data(), std::streamsize(block.size())) && fill.flush()) {
        }
    }
    ASSERT_EQ(fs::space(data).available, 0u) << "the disk was not filled";
    KillFigures full = KillLoop(data, WinScript(dir), std::max(4, Kills() / 8), 5, false);
    EXPECT_EQ(full.filesLost, 0);
    EXPECT_EQ(full.filesChecked, full.kills) << "the save is there after every kill";
    Progress afterFull = Read(data);
    EXPECT_TRUE(afterFull.verifies);
    EXPECT_GE(afterFull.level, good.level);
    EXPECT_GE(afterFull.coins, good.coins);
    std::printf("full disk: kills %d, files checked %d, files lost %d\n", full.kills, full.filesChecked, full.filesLost);
}

TEST(CrashSafeSave, TheDataFolderMadeReadOnlyMidRunKeepsTheLastGoodSave) {
    testkit::TempDir dir;
    const std::string data = dir.File("data");
    fs::create_directories(data);
    std::string why;
    if (!TestMount::ReadOnly(data, why)) GTEST_SKIP() << "the read-only case " << why;
    // Each run starts in a writable folder, which turns read-only at a random moment while the game
    // earns and saves; it is killed a while later. Saves that fail must leave the last good file.
    std::unique_ptr<TestMount> readOnly;
    MidRun midRun{[&] {
                      readOnly = TestMount::ReadOnly(data, why);
                      if (!readOnly) ADD_FAILURE() << why;
                  },
                  [&] { readOnly.reset(); }};
    KillFigures ro = KillLoop(data, WinScript(dir), std::max(4, Kills() / 8), 9, true, midRun);
    EXPECT_EQ(ro.filesLost, 0);
    EXPECT_GT(ro.filesChecked, 0);
    std::printf("read-only mid-run: kills %d, files checked %d, files lost %d\n", ro.kills, ro.filesChecked,
                ro.filesLost);

    // Read-only before the start: refused before play, the save left as it was.
    for (auto& entry : fs::directory_iterator(data)) fs::remove_all(entry.path());
    auto first = RunIronhorn({"--headless", "--fps", "20", "--data-dir", data, "--scene", "GamePlay", "--script", WinScript(dir)});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    Progress good = Read(data);
    readOnly = TestMount::ReadOnly(data, why);
    ASSERT_TRUE(readOnly) << why;
    auto refused = RunIronhorn({"--headless", "--fps", "20", "--data-dir", data, "--scene", "GamePlay", "--script", WinScript(dir)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("ironhorn: --data-dir " + data + ": cannot write in this folder"), std::string::npos)
        << refused.err;
    Progress after = Read(data);
    EXPECT_TRUE(after.verifies);
    EXPECT_EQ(after.level, good.level);
    EXPECT_EQ(after.coins, good.coins);
}

}  // namespace
