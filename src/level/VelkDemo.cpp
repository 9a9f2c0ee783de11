/*
 * Passes each report unchanged to the shared GameManager instance and keeps no state of its own.
 */
#include "level/VelkDemo.h"

#include "session/GameManager.h"

void VelkDemo::TaskComplete() { GameManager::Instance().TaskComplete(); }
void VelkDemo::GameLoose(int index) { GameManager::Instance().GameLoose(index); }
void VelkDemo::PauseTimer() { GameManager::Instance().PauseTimer(); }
void VelkDemo::ResumeTimer() { GameManager::Instance().ResumeTimer(); }
