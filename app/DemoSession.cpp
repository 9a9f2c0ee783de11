#include "DemoSession.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/io/SettingsStore.h"

namespace app {

DemoSession::DemoSession() : folder_("ironhorn-demo"), keptSession_(GameManager::Instance()) {
    if (folder_.path().empty()) {
        engine::Log::Warning("Demo: no temporary folder for the demo's own save; the demo does not play");
        return;
    }
    engine::Engine& e = engine::Engine::Current();
    // A new player's session and progress: the demo shows the first level, whatever the player has.
    GameManager& session = GameManager::Instance();
    const bool musicOn = session.SeesionOver;
    session = GameManager::Fresh();
    session.Initialized = true;  // the demo's progress below is its loaded one
    session.SeesionOver = musicOn;
    keptProgress_ = std::move(SaveData::Instance);
    SaveData::Instance = std::make_unique<SaveData>();
    keptRandom_ = e.randomGenerator();
    engine::Random::InitState(e.config().seed);
    // The settings store is asked for first: one made now must belong to the player's folder.
    e.GetService<engine::SettingsStore>().BeginScratch();
    keptDataDir_ = e.SetDataDir(folder_.path());
    started_ = true;
}

DemoSession::~DemoSession() { End(); }

void DemoSession::End() {
    if (!started_) return;
    started_ = false;
    engine::Engine& e = engine::Engine::Current();
    e.GetService<engine::SettingsStore>().EndScratch();
    e.SetDataDir(keptDataDir_);
    e.randomGenerator() = keptRandom_;
    SaveData::Instance = std::move(keptProgress_);
    GameManager& session = GameManager::Instance();
    // The one flag that follows the world rather than the player: whether the menu music plays.
    // A level of the demo stopped it (and cleared the flag), so the main menu starts it again.
    const bool musicOn = session.SeesionOver;
    session = keptSession_;
    session.SeesionOver = keptSession_.SeesionOver && musicOn;
}

}  // namespace app
