// Registers the player module's components with the content loader.
#pragma once

void RegisterPlayerTypes();
