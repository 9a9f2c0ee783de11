// Registers the robot's attack, shooting and cooldown types with the engine (once, at start-up).
#pragma once

void RegisterCombatTypes();
