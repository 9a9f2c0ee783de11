// The gameplay scene's player set-up and holder of shared references. When it starts (first frame
// of the gameplay scene) it dresses the player's models in the chosen robot's skins, writes the
// level's score target into the instruction label, puts the robot at the level's spawn point and
// makes the kills' effects and drops ahead.
// The enemy components read its score targets, enemy count range, effects and drop templates.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneTemplate.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"

class GamePlayManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> SpawnPoints;  // one marker per level, entry CurrentLevel - 1
    engine::Ref<engine::GameObject> Player;       // the robot form (carries PlayerController)
    engine::Ref<engine::GameObject> Dino;
    engine::Ref<engine::GameObject> Car;
    engine::Ref<engine::GameObject> RobotToCar;   // transformation model: robot and car materials
    engine::Ref<engine::GameObject> RobotToDino;  // transformation model: robot and dino materials
    engine::Ref<engine::Text> ins;                // shows the score target
    std::vector<std::shared_ptr<engine::Texture2D>> RobotTextures;  // robot skin per robot index
    std::vector<std::shared_ptr<engine::Texture2D>> DinoTetxt;      // dino skin per robot index
    std::vector<std::shared_ptr<engine::Texture2D>> CarTexture;     // car skin per robot index
    std::vector<int> LevelPoints;  // score target per level, entry CurrentLevel - 1, >= 0
    int maxEnemy = 5;              // upper bound (excluded) of the enemies a spawner creates
    int minEnemy = 2;              // lower bound (included) of that number
    std::vector<std::shared_ptr<engine::SceneTemplate>> Effects;  // death effects, one drawn per kill
    engine::Ref<engine::Text> AnimText;                          // score pop-up label
    std::shared_ptr<engine::SceneTemplate> healthPack;
    std::shared_ptr<engine::SceneTemplate> coin;
    engine::Ref<engine::GameObject> bulletCannon;  // the gun object with the bullet trail renderer
    std::vector<std::shared_ptr<engine::Material>> bulletmat;  // bullet-trail material per robot index

    // Skin markers: a material whose name contains one of these (case-sensitive) takes that form's skin.
    static constexpr std::string_view k_RobotSkin = "_robot", k_DinoSkin = "_rhino", k_CarSkin = "_car";

    void Start() override;
    // Sleeping copies of the death effects and drops, a wave's worth of each (maxEnemy - 1), so
    // that the first kills of a fight build none of them mid-fight. Run by Start.
    void PrepareKillPools();
    void SpawnPlayer();

    static bool HasMarker(std::string_view materialName, std::string_view marker) {
        return materialName.find(marker) != std::string_view::npos;
    }
    // "Score " + points + " points to complete level".
    static std::string ScoreText(int points);

    FIELDS(GamePlayManager, SpawnPoints, Player, Dino, Car, RobotToCar, RobotToDino, ins, RobotTextures, DinoTetxt,
           CarTexture, LevelPoints, maxEnemy, minEnemy, Effects, AnimText, healthPack, coin, bulletCannon, bulletmat)
    METHODS(GamePlayManager, SpawnPlayer)

    // One texture per marker; a null texture leaves that marker's materials alone.
    struct Skin {
        std::string_view marker;
        std::shared_ptr<engine::Texture2D> texture;
    };
    static void Dress(engine::GameObject* root, std::initializer_list<Skin> skins);

private:
    template <class T>
    std::shared_ptr<T> Entry(const std::vector<std::shared_ptr<T>>& list, int index, const char* field) const;
};
