// Registers the level control's component types (level controller, level hooks, tutorial,
// gameplay panels) for content and the script runner. Called once at start-up.
#pragma once

void RegisterLevelTypes();
