// Registers the enemies' component types (behaviour, spawners, health, weapons, traffic) for
// content and the script runner. Called once at start-up.
#pragma once

void RegisterEnemyTypes();
