// PlayerController: aim mode (entering and leaving, with every control it shows and hides) and the
// gun's bursts. Run from button presses (input phase) and from the fire-button handling (Update).
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/input/CameraLook.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/io/Settings.h"
#include "platform/ui/Image.h"
#include "player/FollowCamera.h"
#include "player/PlayerController.h"
#include "player/ThirdPersonUserControl.h"

// One call toggles aim mode: shootingMode alone decides whether this enters or leaves. Both
// branches set Attack before ShowAttackType, since the drop-down is put on whatever Attack holds
// at that moment.
void PlayerController::GroundShootingMode() {
    if (!shootingMode) {
        shootingMode = true;
        Attack = AttackType::Shoot;
        // The stored yaw starts at the robot's present heading and the pitch at level, so no
        // angles carry over from an earlier aim.
        orbitX = transform().eulerAngles().y;
        orbitY = 0.f;
        // ThirdPersonCharacter reads this flag too: while it is false, walking plays at 0.8 speed,
        // root motion is scaled by 0.7 and a pulled-back stick moves the robot backwards.
        if (tpu) tpu->takeHorizontalInput = false;
        if (engine::Transform* rig = mainCam.get()) {
            // FollowCamera places the rig outright, so left on it would pull the rig off the aim
            // mount.
            if (auto* follow = rig->gameObject().GetComponent<FollowCamera>()) follow->SetEnabled(false);
            if (auto* look = rig->gameObject().GetComponent<engine::CameraLook>()) {
                look->ResetLook();
                look->SetEnabled(true);
            }
            // Zero offset and the identity rotation (w comes first) seat the rig exactly on the
            // mount. Without a second entry the rig keeps its place.
            if (camTargetObject.size() > 1 && camTargetObject[1]) {
                rig->SetParent(camTargetObject[1].get(), false);
                rig->SetLocalPosition({0, 0, 0});
                rig->SetLocalRotation({1, 0, 0, 0});
            }
        }
        if (anime) anime->SetBool("Aim", true);
        Show(touchPannal, true);
        Show(crossHair, true);
        Show(TransformBtn, false);
        Show(jumpBtn, false);
        Show(FireBulletButton, true);
        Show(PunchButton, false);
        Show(stompButton, false);
        if (fireModeBtn)
            if (auto* img = fireModeBtn->gameObject().GetComponent<engine::Image>()) img->overrideSprite = overRideSprite;
        // An unsaved setting reads as 0, which leaves the missile button as it was.
        if (engine::Settings::GetInt("bazokaActivated", 0) == 1) Show(missileButton, true);
        Show(gunMesh, true);
        DisableAllControlles();
        ShowAttackType();
        return;
    }
    shootingMode = false;
    // The type held before aiming is not remembered: a robot that entered with Sword comes out
    // with Melee.
    Attack = AttackType::Melee;
    ShowAttackType();
    if (tpu) tpu->takeHorizontalInput = true;
    if (engine::Transform* rig = mainCam.get()) {
        rig->SetParent(nullptr, true);
        if (auto* look = rig->gameObject().GetComponent<engine::CameraLook>()) look->SetEnabled(false);
        if (auto* follow = rig->gameObject().GetComponent<FollowCamera>()) follow->SetEnabled(true);
    }
    if (anime) anime->SetBool("Aim", false);
    Show(touchPannal, false);
    Show(crossHair, false);
    Show(FireBulletButton, false);
    Show(PunchButton, true);
    Show(stompButton, true);
    if (fireModeBtn)
        if (auto* img = fireModeBtn->gameObject().GetComponent<engine::Image>()) img->overrideSprite.reset();
    Show(missileButton, false);
    Show(gunMesh, false);
    Show(jumpBtn, true);
    Show(TransformBtn, true);
    // The crosshair, the aim dummy and the bullets were turned or moved by aiming; back at zero,
    // the next aim starts centred.
    if (crossHair) crossHair->transform().SetLocalPosition({0, 0, 0});
    if (dumyUperRotation) dumyUperRotation->SetLocalEulerAngles({0, 0, 0});
    if (bullets) bullets->transform().SetLocalEulerAngles({0, 0, 0});
    EnableAllControlles();
}

// Starts a burst, whose effects run until StopFiring. Damage goes out once per call, not per
// bullet: at the default 30, Target gets 30 however long the burst lasts.
void PlayerController::ShootBullet() {
    groundShooting = true;
    if (anime) anime->SetBool("Shoot", true);
    GiveDamage(DamageShooting);
    if (bullets) bullets->Play();
    if (muzzle) muzzle->Play();
    if (myAudio && gunLoop) {
        myAudio->clip = gunLoop;
        myAudio->loop = true;
        myAudio->Play();
    }
}

void PlayerController::StopFiring() {
    groundShooting = false;
    if (anime) anime->SetBool("Shoot", false);
    if (bullets) bullets->Stop();
    if (muzzle) muzzle->Stop();
    if (bulletSpawnPoint && bulletSpawnPoint->childCount() > 0)
        bulletSpawnPoint->GetChild(0)->SetLocalPosition({0, 0, 0});
    // Footsteps and other sounds may share this source, so it is stopped only while its clip is
    // still the gun's loop.
    if (myAudio && gunLoop && myAudio->clip == gunLoop) myAudio->Stop();
}
