/*
 * Sets up the player once at scene start from two session values, the robot index and the level
 * number. The robot index picks skins and the bullet trail material; the level picks the score
 * target and spawn marker. SpawnPlayer applies them, then PrepareKillPools fills the template
 * pools. An index outside its list logs a warning and leaves the scene's own setting in place.
 */
#include "player/GamePlayManager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TemplatePools.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "session/GameManager.h"

using namespace engine;

std::string GamePlayManager::ScoreText(int points) {
    return "Score " + std::to_string(points) + " points to complete level";
}

void GamePlayManager::Start() {
    SpawnPlayer();
    PrepareKillPools();
}

// With maxEnemy at 5 each template is prewarmed with 4 copies; at 1 or below it still gets 1.
void GamePlayManager::PrepareKillPools() {
    // A kill shows one of the effects and drops a coin or a health pack, each from the scene's pool
    // of its template; a wave's kills can come faster than effects end and drops are picked up.
    const int wave = std::max(maxEnemy - 1, 1);
    for (const auto& effect : Effects) TemplatePools::Prewarm(effect, wave);
    for (const auto* drop : {&coin, &healthPack}) TemplatePools::Prewarm(*drop, wave);
}

// Gives null after a warning when the index is out of range; a null stored within range comes back
// without one. The field name serves the log text alone.
template <class T>
std::shared_ptr<T> GamePlayManager::Entry(const std::vector<std::shared_ptr<T>>& list, int index, const char* field) const {
    if (index >= 0 && index < int(list.size())) return list[size_t(index)];
    // The scene should never allow it; the models keep the skins the scene gave them.
    Log::Warning(std::string("GamePlayManager: ") + field + " has no entry " + std::to_string(index));
    return nullptr;
}

void GamePlayManager::Dress(GameObject* root, std::initializer_list<Skin> skins) {
    if (!root) return;
    for (Renderer* r : root->GetComponentsInChildren<Renderer>()) {
        for (int slot = 0; slot < r->materialCount(); ++slot) {
            const Material* shared = r->sharedMaterials()[size_t(slot)].get();
            if (!shared) continue;
            // Tests in order: a material that matches two markers ends with the later skin.
            for (const Skin& s : skins) {
                // Names are matched on the shared material, while the texture goes to the
                // renderer's own materials() entry in the same slot.
                if (!s.texture || !HasMarker(shared->name, s.marker)) continue;
                r->materials()[size_t(slot)]->SetMainTexture(s.texture);
            }
        }
    }
}

void GamePlayManager::SpawnPlayer() {
    GameManager& session = GameManager::Instance();
    int robot = session.CurrentPlayer;
    // Levels count from 1 and lists from 0: level 3 reads entry 2. A CurrentLevel of 0 gives -1,
    // which the range checks below reject.
    int level = session.CurrentLevel - 1;
    auto robotSkin = Entry(RobotTextures, robot, "RobotTextures");
    // An empty dino or car list counts as not supplied and stays silent, but a filled list that is
    // too short warns. RobotTextures warns even when empty.
    auto dinoSkin = DinoTetxt.empty() ? nullptr : Entry(DinoTetxt, robot, "DinoTetxt");
    auto carSkin = CarTexture.empty() ? nullptr : Entry(CarTexture, robot, "CarTexture");

    Dress(Player.get(), {{k_RobotSkin, robotSkin}});
    Dress(Dino.get(), {{k_DinoSkin, dinoSkin}});
    Dress(Car.get(), {{k_CarSkin, carSkin}});
    // The transformation models carry materials of two forms, so both skins go in together.
    Dress(RobotToDino.get(), {{k_RobotSkin, robotSkin}, {k_DinoSkin, dinoSkin}});
    Dress(RobotToCar.get(), {{k_RobotSkin, robotSkin}, {k_CarSkin, carSkin}});

    if (GameObject* gun = bulletCannon.get(); gun && !bulletmat.empty())
        if (auto* trail = gun->GetComponent<TrailRenderer>())
            if (auto m = Entry(bulletmat, robot, "bulletmat")) trail->SetMaterial(m);

    if (level >= 0 && level < int(LevelPoints.size())) {
        if (Text* label = ins.get()) label->text = ScoreText(LevelPoints[size_t(level)]);
    } else {
        Log::Warning("GamePlayManager: LevelPoints has no entry " + std::to_string(level));
    }

    GameObject* robotObject = Player.get();
    // An empty marker slot is treated like a level out of range: the robot keeps its place and the
    // warning is logged.
    GameObject* marker = level >= 0 && level < int(SpawnPoints.size()) ? SpawnPoints[size_t(level)].get() : nullptr;
    if (robotObject && marker) {
        robotObject->transform().SetPosition(marker->transform().position());
        robotObject->transform().SetRotation(marker->transform().rotation());
    } else if (robotObject) {
        Log::Warning("GamePlayManager: SpawnPoints has no entry " + std::to_string(level));
    }
}
