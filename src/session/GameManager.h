// The session-wide state the scenes hand to each other within one run (never saved), and the
// reports gameplay components make to the level controller. Created on first use; lives until exit.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Reflection.h"

class GameManager {
public:
    static GameManager& Instance();

    bool Initialized = false;         // the progress record has been loaded this run
    int CurrentLevel = 1;             // level number being played, counted from 1
    int CurrentPlayer = 1;            // chosen robot, counted from 0 (1 until a robot is chosen)
    std::optional<std::string> GameStatus;  // null while the level runs, "Loose" once lost
    int Objectives = 0;               // open objectives of the running level, >= 0
    bool SessionAd = false;           // a rewarded video of the offer wall was watched this run
    bool SeesionOver = false;         // the main menu has started its music this run
    bool inLevel = false;             // set by the level selection, cleared by the main menu
    int coinsCount = 0;               // coins picked up in the running level
    int currentScore = 0;             // score of the running level

    // Reports to the level controller of the gameplay scene (found anew on each call).
    void TaskComplete();
    void GameLoose(int reasonIndex);
    void PauseTimer();
    void ResumeTimer();
    void UpdateInventory() {}  // the store calls it after a purchase; nothing to do

    // Tests start each case from a fresh session.
    static void ResetForTests();
    // The values a session of a new run starts with (a demo plays one beside the player's).
    static GameManager Fresh() { return GameManager(); }

    FIELDS(GameManager, Initialized, CurrentLevel, CurrentPlayer, GameStatus, Objectives, SessionAd, SeesionOver,
           inLevel, coinsCount, currentScore)

private:
    GameManager() = default;
};
