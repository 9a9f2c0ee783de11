#include "menus/DontDestroyAudio.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

void DontDestroyAudio::Start() {
    // The scene that carries the music is entered again and again (back from the level selection);
    // the copy already kept plays on, and a second one would pile up, silent, for the whole run.
    engine::Scene& kept = engine::Engine::Current().scenes().persistentScene();
    if (&gameObject().scene() != &kept)
        for (engine::GameObject* g : kept.objects())
            if (g != &gameObject() && g->name == gameObject().name && g->GetComponent<DontDestroyAudio>() &&
                !g->destroyRequested()) {
                engine::Destroy(&gameObject());
                return;
            }
    engine::DontDestroyOnLoad(gameObject());
}
