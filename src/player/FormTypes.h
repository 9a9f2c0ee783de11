// Registers the player-form component types (form switching, health, hazards and pickups, the dino)
// for content and the script runner. Called once at start-up.
#pragma once

void RegisterFormTypes();
