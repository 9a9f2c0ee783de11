// Holds the launchers among its children and fires them for an aimer or a scene binding: one
// launcher by index, all bullet guns together, or all rocket launchers together. Update marks
// the selected launcher active.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"

class WeaponLauncher;

class WeaponController : public engine::Component {
public:
    std::vector<std::string> TargetTag{"Enemy"};               // handed to every launcher
    std::vector<engine::Ref<WeaponLauncher>> WeaponLists;        // every launcher among the children, in hierarchy order
    std::vector<engine::Ref<WeaponLauncher>> WeaponListsBullets; // bullet guns fired together by LaunchBullets
    std::vector<engine::Ref<WeaponLauncher>> WeaponListsRockets; // rocket launchers fired together by LaunchMissiles
    int CurrentWeapon = 0;                                      // index into WeaponLists of the selected launcher
    bool ShowCrosshair = false;                                 // handed to every launcher

    void Awake() override;
    void Start() override;
    void OnReuse() override;
    void Update() override;

    void LaunchWeapon(int index);
    void LaunchWeapon();
    void LaunchBullets();
    void LaunchMissiles();
    void SwitchWeapon();
    void HideWeapon(engine::GameObject* obj, bool show);
    WeaponLauncher* GetCurrentWeapon() const;

    FIELDS(WeaponController, TargetTag, WeaponListsBullets, WeaponListsRockets, CurrentWeapon, ShowCrosshair)
    METHODS(WeaponController, LaunchBullets, LaunchMissiles, SwitchWeapon)

private:
    void HandTags();
};
