/*
 * Swaps the chosen robot's model into the ModelInstance beside it, once, on waking.
 */
#include "player/PlayerRobotModel.h"

#include "platform/core/GameObject.h"
#include "platform/render/ModelInstance.h"
#include "session/GameManager.h"

using namespace engine;

void PlayerRobotModel::Awake() {
    int robot = GameManager::Instance().CurrentPlayer;
    auto* instance = GetComponent<ModelInstance>();
    // An instance that already has a root is built, so a new choice would come too late.
    if (!instance || instance->root() || robot < 0 || robot >= int(Models.size()) || !Models[size_t(robot)]) return;
    instance->model = Models[size_t(robot)];
}
