/*
 * Builds a small gameplay scene in code, so that level tests can run the real controller without
 * the authored scene file. The fixture's constructor resets the session and progress and installs
 * a scene factory; a test then adjusts its options and calls Play, which loads the scene and runs
 * its first frame. On each load of GamePlay the factory calls Build, which creates the objects,
 * wires them into the controller and records them in g for the checks. Options therefore have to
 * be set before the load that should use them, and pointers taken from g belong to the latest
 * load.
 */
#include "GameplaySceneKit.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;

namespace levelkit {

namespace {

// Without a parent the object becomes a root of the scene.
GameObject* Make(Scene& s, const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* o = s.CreateObject(name, parent ? &parent->transform() : nullptr);
    if (!active) o->SetActive(false);
    return o;
}
Text* MakeText(Scene& s, const std::string& name, GameObject* parent, const std::string& text = {}) {
    auto* t = Make(s, name, parent)->AddComponent<Text>();
    t->text = text;
    return t;
}

void Build(Scene& s, const Options& o, Gameplay& g) {
    // A retry loads the scene again into the same g. Starting from an empty one drops pointers
    // into the previous scene and keeps the lists below from growing with each load.
    g = Gameplay{};
    auto* canvas = Make(s, "Canvas");
    // The panels start active, so a test that finds one hidden has seen the controller hide it.
    g.levelComplete = Make(s, "LevelComplete", canvas);
    // The placeholder texts here and in the timer are ones the controller would not write, which
    // tells an untouched text from an updated one.
    g.rewardtxt = MakeText(s, "rewardtxt", g.levelComplete, "authored");
    g.bonusRewrd = MakeText(s, "bonusRewrd", g.levelComplete, "authored");
    g.totalRewrd = MakeText(s, "totalRewrd", g.levelComplete, "authored");
    g.finalComplete = Make(s, "FinalComplete", canvas);
    g.levelFailed = Make(s, "LevelFailed", canvas);
    g.reasonObject = Make(s, "ReasonObject", g.levelFailed, false);
    g.gameOverLogo = Make(s, "GameOverLogo", g.reasonObject)->AddComponent<Image>();
    g.gameOverText = MakeText(s, "GameOverText", g.reasonObject);
    g.gameExit = Make(s, "GameExit", canvas);
    g.pauseMenu = Make(s, "PauseMenu", canvas);
    g.helpScreen = Make(s, "HelpScreen", canvas);
    g.loadingScreen = Make(s, "LoadingScreen", canvas);
    g.timer = Make(s, "Timer", canvas);
    g.timerTxt = MakeText(s, "Timer_txt", g.timer, "--:--");
    g.instruction = MakeText(s, "InstructionText", canvas);
    g.canvasBG = Make(s, "canvasBG", canvas, false);
    g.stars = Make(s, "stars", canvas, false);
    for (const char* n : {"Joystick", "Buttons"}) g.controls.push_back(Make(s, n, canvas));

    g.sfxController = Make(s, "SFXController");
    // Away from the origin, so that a sound placed at this object can be told from one left at the
    // default position.
    g.sfxController->transform().SetPosition({4, 5, 6});
    for (const char* n : {"Music A", "Music B"}) g.music.push_back(Make(s, n));
    g.countDown = Make(s, "CountDown", nullptr, false);
    if (o.menuMusic) g.menuMusic.push_back(Make(s, "MainMenu-SFX"));

    // A tenth of a second each: 800 samples at 8000 per second. The two names must differ, because
    // PlaysOf tells clips apart by name.
    g.winClip = AudioClip::FromSamples("win", std::vector<float>(800, 0.1f), 8000);
    g.looseClip = AudioClip::FromSamples("loose", std::vector<float>(800, -0.1f), 8000);
    g.reasonIcon = Sprite::FromPixels(1, 1, {255, 0, 0, 255});

    auto* owner = Make(s, "GameController");
    owner->SetTag("GameController");
    auto* c = owner->AddComponent<Velk_GameController>();
    g.controller = c;
    g.demo = owner->AddComponent<VelkDemo>();

    c->rewardtxt = g.rewardtxt;
    c->bonusRewrd = g.bonusRewrd;
    c->totalRewrd = g.totalRewrd;
    c->canvasBG = g.canvasBG;
    c->stars = g.stars;
    for (auto& ctl : g.controls) c->controls.push_back(ctl);
    c->PreviousScene = Scenes::MainMenu;
    c->NextScene = Scenes::LevelSelection;
    auto& ui = c->Game_Elements;
    ui.LevelComplete = g.levelComplete;
    ui.FinalComplete = g.finalComplete;
    ui.LevelFailed = g.levelFailed;
    ui.ReasonObject = g.reasonObject;
    ui.GameOverLogo = g.gameOverLogo;
    ui.GameOverText = g.gameOverText;
    ui.GameExit = g.gameExit;
    ui.PauseMenu = g.pauseMenu;
    ui.HelpScreen = g.helpScreen;
    ui.LoadingScreen = g.loadingScreen;
    ui.Timer = g.timer;
    ui.Timer_txt = g.timerTxt;
    ui.InstructionText = g.instruction;
    for (auto& m : g.music) c->SFX_Elements.BGMusicLoops.push_back(m);
    c->SFX_Elements.LevelCompleteSFX = g.winClip;
    c->SFX_Elements.LevelFailedSFX = g.looseClip;
    c->SFX_Elements.CountDown = g.countDown;
    c->ReasonBased = o.reasonBased;
    // The states keep the order of the options, so reason 0 is the first text given. They share
    // one icon.
    for (auto& r : o.reasons) {
        GameOver state;
        state.Icon = g.reasonIcon;
        state.Reason = r;
        c->States.push_back(state);
    }
    c->GameWinDelay = o.winDelay;
    c->GameLooseDelay = o.looseDelay;
    // Fixed, however many levels the options hold. A test that needs another last level can change
    // it through tweak.
    c->PlayableLevels = 6;

    for (size_t li = 0; li < o.levels.size(); ++li) {
        const LevelSpec& spec = o.levels[li];
        // Level roots start hidden, as authored, so that showing the played one is observable.
        auto* root = Make(s, "Level " + std::to_string(li + 1), nullptr, false);
        g.roots.push_back(root);
        Level_Data L;
        L.LevelObject = root;
        // Added for every level, even one without objectives, so that g.markers has the same index
        // as the level. The items and spawn points below follow the same rule.
        g.markers.emplace_back();
        for (int i = 0; i < spec.objectives; ++i) {
            Objectives_Info obj;
            // Without markers a null is still recorded, which keeps a marker's position equal to
            // its objective's.
            GameObject* marker = spec.markers ? Make(s, "Marker " + std::to_string(i + 1), root) : nullptr;
            obj.FinishPoint = marker;
            g.markers.back().push_back(marker);
            // The second objective of the first level is "Objective 1.2" by default. When
            // instructions are given there must be one for each objective, as the index is not
            // checked.
            obj.Instruction = spec.instructions.empty() ? "Objective " + std::to_string(li + 1) + "." + std::to_string(i + 1)
                                                        : spec.instructions[size_t(i)];
            L.Objectives.push_back(obj);
        }
        g.items.emplace_back();
        g.spawnPoints.emplace_back();
        for (int i = 0; i < spec.items; ++i) {
            // The item is a root of the scene while its spawn point lies under the level's root,
            // so the two start apart and a move to the point can be seen.
            auto* item = Make(s, "Item " + std::to_string(i + 1));
            auto* point = Make(s, "Spawn " + std::to_string(i + 1), root);
            // Each point gets its own place and heading: the first is at (10, 1, 0) turned 30
            // degrees, the second at (20, 1, -1) turned 60.
            point->transform().SetPosition({float(10 * (i + 1)), 1, float(-i)});
            point->transform().SetEulerAngles({0, float(30 * (i + 1)), 0});
            L.Items.push_back(ItemSpawner{item, &point->transform()});
            g.items.back().push_back(item);
            g.spawnPoints.back().push_back(point);
        }
        L.isTimeBased = spec.timeBased;
        L.Minutes = spec.minutes;
        L.Seconds = spec.seconds;
        L.GiveReward = spec.giveReward;
        L.RewardLevels = spec.bands;
        c->Levels.push_back(L);
    }
    // Runs last, so it can override anything set above, and still before the scene is handed to
    // the scene manager.
    if (o.tweak) o.tweak(*c);
}

}  // namespace

LevelTest::LevelTest() {
    GameManager::ResetForTests();
    // The progress is loaded as if the menus had run before; tests of the first-load step clear it.
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::Instance().Initialized = true;
    auto& sm = t.engine().scenes();
    sm.SetBuildList({"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    // The lambda reads options when a scene loads, not when it is installed, which is why tests
    // can change them after construction. Scenes other than GamePlay come out empty, enough to
    // check which one is active.
    sm.SetFactory([this](const std::string& name, int index) {
        auto s = std::make_unique<Scene>(name, index);
        if (name == "GamePlay") {
            Build(*s, options, g);
            // Lets a test tell a reloaded scene from one that simply went on.
            ++gameplayLoads;
        }
        return s;
    });
}

LevelTest::~LevelTest() {
    GameManager::ResetForTests();
    SaveData::Instance.reset();
}

// A failed load ends only this helper, not the calling test, which would go on with whatever g
// holds.
void LevelTest::Play(int level) {
    GameManager::Instance().CurrentLevel = level;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    t.Step(1, kFrame);
}

// Rounds to the nearest whole frame. Plain truncation could lose a frame when the division lands
// just below a whole number, and a tick expected at the end would be missed.
void LevelTest::Run(float seconds) { t.Step(int(seconds / kFrame + 0.5f), kFrame); }

std::string LevelTest::ActiveScene() { return t.engine().scenes().activeScene()->name(); }
SaveData& LevelTest::Save() { return *SaveData::Instance; }
GameManager& LevelTest::Session() { return GameManager::Instance(); }
AudioSystem& LevelTest::Audio() { return t.engine().GetService<AudioSystem>(); }

// Compares names rather than pointers, so clips sharing a name are counted together. The clip must
// not be null.
int LevelTest::PlaysOf(const std::shared_ptr<AudioClip>& clip) {
    int n = 0;
    for (auto& p : Audio().plays()) n += p.clip == clip->name;
    return n;
}

}  // namespace levelkit
