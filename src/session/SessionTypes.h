// Registers the session's dump sections ("GameManager", "SaveData") for the script runner.
#pragma once

void RegisterSessionTypes();
