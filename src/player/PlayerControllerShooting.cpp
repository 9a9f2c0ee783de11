// PlayerController: aim mode (over-the-shoulder camera, gun, crosshair) and the gun's bursts.
#include "platform/core/GameObject.h"
#include "platform/io/Settings.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "player/FollowCamera.h"
#include "player/PlayerController.h"
#include "player/ThirdPersonUserControl.h"

using namespace engine;

void PlayerController::GroundShootingMode() {
    Transform* rig = mainCam.get();
    FollowCamera* follow = rig ? rig->gameObject().GetComponent<FollowCamera>() : nullptr;
    Image* toggle = fireModeBtn.get() ? fireModeBtn->gameObject().GetComponent<Image>() : nullptr;
    if (!shootingMode) {
        shootingMode = true;
        Attack = AttackType::Shoot;
        orbitX = transform().eulerAngles().y;
        orbitY = 0;
        if (tpu) tpu->takeHorizontalInput = false;
        if (follow) follow->SetEnabled(false);
        if (rig && camTargetObject.size() > 1 && camTargetObject[1].get()) {
            rig->SetParent(camTargetObject[1].get(), false);
            rig->SetLocalPosition(Vector3(0.f));
            rig->SetLocalRotation(Quat::Identity());
        }
        if (anime) anime->SetBool("Aim", true);
        Show(touchPannal, true);
        Show(crossHair, true);
        Show(TransformBtn, false);
        Show(jumpBtn, false);
        Show(FireBulletButton, true);
        Show(PunchButton, false);
        Show(stompButton, false);
        if (toggle) toggle->overrideSprite = overRideSprite;
        if (Settings::GetInt("bazokaActivated", 0) == 1) Show(missileButton, true);
        Show(gunMesh, true);
        DisableAllControlles();
        return;
    }
    shootingMode = false;
    Attack = AttackType::Melee;
    if (tpu) tpu->takeHorizontalInput = true;
    if (rig) rig->SetParent(nullptr, true);
    if (follow) follow->SetEnabled(true);
    if (anime) anime->SetBool("Aim", false);
    Show(touchPannal, false);
    Show(crossHair, false);
    Show(FireBulletButton, false);
    Show(PunchButton, true);
    Show(stompButton, true);
    if (toggle) toggle->overrideSprite = nullptr;
    Show(missileButton, false);
    Show(gunMesh, false);
    Show(jumpBtn, true);
    Show(TransformBtn, true);
    if (GameObject* ch = crossHair.get()) ch->transform().SetLocalPosition(Vector3(0.f));
    if (Transform* d = dumyUperRotation.get()) d->SetLocalRotation(Quat::Identity());
    if (ParticleSystem* b = bullets.get()) b->transform().SetLocalRotation(Quat::Identity());
    EnableAllControlles();
}

void PlayerController::ShootBullet() {
    groundShooting = true;
    if (anime) anime->SetBool("Shoot", true);
    GiveDamage(DamageShooting);
    if (ParticleSystem* b = bullets.get()) b->Play();
    if (ParticleSystem* m = muzzle.get()) m->Play();
}

void PlayerController::StopFiring() {
    groundShooting = false;
    if (anime) anime->SetBool("Shoot", false);
    if (ParticleSystem* b = bullets.get()) b->Stop();
    if (ParticleSystem* m = muzzle.get()) m->Stop();
    if (Transform* gun = bulletSpawnPoint.get(); gun && gun->childCount() > 0)
        gun->GetChild(0)->SetLocalPosition(Vector3(0.f));
}
