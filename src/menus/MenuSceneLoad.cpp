/*
 * Runs as a coroutine that fills the caller's handle midway, before its last wait, so the caller
 * can poll progress during the load.
 */
#include "menus/MenuSceneLoad.h"

#include <string>

#include "platform/core/Engine.h"

engine::Sequence MenuSceneLoad::LoadAfterPause(bool pause, Scenes next, std::shared_ptr<engine::AsyncOperation>& async) {
    if (pause) co_await engine::WaitForSeconds(kLoadingPause);
    async = engine::Engine::Current().scenes().LoadSceneAsync(std::string(engine::EnumName(next)));
    co_await engine::WaitFor(async);
}
