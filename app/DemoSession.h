// A throw-away session for the demo that plays on the player's device (the attract mode): while it
// lives the game plays a new player's game of its own — a fresh session and progress record saved
// into a temporary data folder, settings changed in memory only, random numbers from the run's seed
// so every demo plays the same game — and when it ends the player's progress record, session state,
// settings and random sequence are back exactly as they were, the save and settings files never
// touched. Made and ended between frames.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "TempFolder.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace app {

class DemoSession {
public:
    DemoSession();
    // Ends the session if End was not called.
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    // False when no temporary folder could be made: nothing was changed, and the demo must not play.
    bool started() const { return started_; }
    // Puts the player's session back. Call it once the demo's scenes are gone.
    void End();

    const std::string& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    bool started_ = false;
    GameManager keptSession_;
    std::unique_ptr<SaveData> keptProgress_;
    std::string keptDataDir_;
    std::mt19937_64 keptRandom_;
};

}  // namespace app
