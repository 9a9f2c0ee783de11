/*
 * Awake collects the launchers and hands them the target tags; Start repeats the tags and adds the
 * crosshair setting. CurrentWeapon links the rest: Update turns it into each launcher's OnActive
 * flag, and the launch methods use it to find whom to fire.
 */
#include "enemies/WeaponController.h"

#include "enemies/WeaponLauncher.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

using namespace engine;

void WeaponController::Awake() {
    WeaponLists.clear();
    for (WeaponLauncher* l : gameObject().GetComponentsInChildren<WeaponLauncher>(true)) WeaponLists.emplace_back(l);
    HandTags();
}

void WeaponController::Start() {
    HandTags();
    for (auto& l : WeaponLists)
        if (l) l->ShowCrosshair = ShowCrosshair;
}

void WeaponController::OnReuse() {
    // The launchers' fields are back as authored: hand them this controller's settings again.
    Start();
}

void WeaponController::HandTags() {
    for (auto& l : WeaponLists)
        if (l) l->TargetTag = TargetTag;
}

void WeaponController::Update() {
    // An index outside the list matches no launcher, so all become inactive.
    for (size_t i = 0; i < WeaponLists.size(); ++i)
        if (WeaponLauncher* l = WeaponLists[i].get()) l->OnActive = int(i) == CurrentWeapon;
}

void WeaponController::LaunchWeapon(int index) {
    // Stored before the range check: an invalid index fires nothing and also leaves no launcher
    // selected.
    CurrentWeapon = index;
    if (index >= 0 && index < int(WeaponLists.size()))
        if (WeaponLauncher* l = WeaponLists[size_t(index)].get()) l->Shoot();
}

void WeaponController::LaunchWeapon() {
    if (WeaponLauncher* l = GetCurrentWeapon()) l->Shoot();
}

void WeaponController::LaunchBullets() {
    for (auto& l : WeaponListsBullets)
        if (l) l->Shoot();
}

void WeaponController::LaunchMissiles() {
    for (auto& l : WeaponListsRockets)
        if (l) l->Shoot();
}

void WeaponController::SwitchWeapon() {
    if (WeaponLists.empty()) return;
    // Wraps round: with three launchers, 2 becomes 0. The empty list returned above, as the
    // remainder by zero is undefined.
    CurrentWeapon = (CurrentWeapon + 1) % int(WeaponLists.size());
    // Applies the new selection at once instead of on the next frame.
    Update();
}

void WeaponController::HideWeapon(GameObject* obj, bool show) {
    if (!obj) return;
    // Only the renderers are switched, those of inactive children included; the object itself
    // stays active.
    for (Renderer* r : obj->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(show);
}

WeaponLauncher* WeaponController::GetCurrentWeapon() const {
    if (CurrentWeapon < 0 || CurrentWeapon >= int(WeaponLists.size())) return nullptr;
    return WeaponLists[size_t(CurrentWeapon)].get();
}
