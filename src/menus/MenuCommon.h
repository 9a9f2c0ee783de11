// What every menu scene and the gameplay scene do when they start: the previous scene's outcome
// may have left the game frozen and the sound paused.
#pragma once

void ResumeGameTimeAndAudio();
