#include "menus/DontDestroyAudio.h"

#include "platform/core/SceneManager.h"

void DontDestroyAudio::Start() { engine::DontDestroyOnLoad(gameObject()); }
