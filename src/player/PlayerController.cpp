#include "player/PlayerController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "player/HitBoxDamage.h"
#include "player/Killable.h"
#include "player/ThirdPersonUserControl.h"


using namespace engine;

namespace {

// An enemy robot or car that is still alive: the crosshair turns red over it.
bool IsLiveEnemy(const GameObject& o) {
    if (!o.CompareTag("Enemy") && !o.CompareTag("EnemyCar")) return false;
    if (auto* health = o.GetComponent<Killable>()) return !health->IsDead();
    return true;
}

}  // namespace

void PlayerController::Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

void PlayerController::OnEnable() {
    EnableAllControlles();
    RetrieveAllCollider();
    DisableAllCollider();
    UpdateUIAccordingToType();
    ShowAttackType();
}

void PlayerController::ShowAttackType() {
    engine::Dropdown* d = attackSelector.get();
    const int index = int(Attack);
    if (d && index < int(d->options.size()) && d->value != index) d->SetValueWithoutNotify(index);
}

void PlayerController::Start() {
    tpu = GetComponent<ThirdPersonUserControl>();
    anime = GetComponent<Animator>();
    myAudio = GetComponent<AudioSource>();
    // A model's bones exist only once its object has woken, so content cannot name the upper-body
    // bone; the rig's chest stands in when the field is empty.
    if (!playerUperBody.get() && anime) playerUperBody = anime->GetBoneTransform(HumanBodyBones::Chest);
    if (Transform* rig = mainCam.get(); rig && rig->childCount() > 0 && rig->GetChild(0)->childCount() > 0)
        camComponent = rig->GetChild(0)->GetChild(0)->gameObject().GetComponent<Camera>();
    if (ParticleSystem* b = bullets.get()) {
        bulletFireRate = &b->emission;
        bulletFireRate->rateOverTime = fireRate;
    }
    OverrideAnimationSpecial();
    OverrideAnimation();
    ShowAttackType();
}

void PlayerController::Update() {
    HandleFireButton();
    if (shootingMode) SettleCameraBack(Time::deltaTime);
}

void PlayerController::FixedUpdate() {
    if (shootingMode) CastAimRay();
}

void PlayerController::LateUpdate() {
    if (shootingMode) BendUpperBody();
}

void PlayerController::HandleFireButton() {
    if (!anime) return;
    if (LayerOf(InputLayerId::Virtual).GetButton("FireBullets")) {
        anime->SetInteger("Special", Random::Range(0, 10));  // 0..9, drawn anew every held frame
        if (Attack == AttackType::Melee) anime->SetBool("Melee", true);
        else if (Attack == AttackType::Sword) anime->SetBool("Sword", true);
        // Shoot: the gun fires from its own button's press handler.
        return;
    }
    if (Attack == AttackType::Sword) anime->SetBool("Sword", false);
    else if (Attack == AttackType::Melee) anime->SetBool("Melee", false);
    else if (groundShooting) StopFiring();
}

void PlayerController::SettleCameraBack(float deltaTime) {
    Transform* rig = mainCam.get();
    if (!rig) return;
    float factor = Mathf::Clamp01(deltaTime * camShakeBackSpeed);
    Vector3 p = rig->localPosition();
    rig->SetLocalPosition(p + (Vector3(0.f) - p) * factor);
}

void PlayerController::SetCrossHairColor(const Color& c) {
    if (GameObject* g = crossHair.get())
        if (auto* image = g->GetComponent<Image>()) image->color = c;
}

void PlayerController::CastAimRay() {
    Transform* rig = mainCam.get();
    if (!rig) return;
    Vector3 forward = rig->forward();
    if (!Physics::Raycast(rig->position(), forward, hit, Range, layerMask)) {
        SetCrossHairColor(Green);  // Target and the gun's aim keep their last values
        return;
    }
    if (GameObject* ch = crossHair.get(); ch && camComponent)
        ch->transform().SetPosition(camComponent->WorldToScreenPoint(hit.point));
    Transform* gun = bulletSpawnPoint.get();
    if (gun) gun->LookAt(hit.point);
    GameObject* struck = hit.gameObject();
    Target = struck;
    SetCrossHairColor(struck && IsLiveEnemy(*struck) ? Red : Green);
    // The gun never points far from the view: beyond 80 degrees it goes back to its rest rotation.
    if (gun && std::fabs(Vec3::Angle(forward, gun->forward()) - 180.f) < 180.f - k_GunResetAngle)
        gun->SetLocalRotation(Quat::Identity());
}

void PlayerController::BendUpperBody() {
    Transform* rig = mainCam.get();
    Transform* dummy = dumyUperRotation.get();
    if (Transform* bone = playerUperBody.get(); bone && dummy) {
        // The dummy's pitch as left by the previous frame: the bend lags the camera by one frame.
        uperBodyRotation.z = dummy->eulerAngles().x;
        bone->SetLocalEulerAngles(uperBodyRotation);
    }
    if (!rig) return;
    Vector3 rigEuler = rig->eulerAngles();
    orbitX = rigEuler.y;
    transform().SetRotation(Quat::Euler(0, orbitX, 0));
    orbitY = rigEuler.x;
    if (dummy) {
        Vector3 e = dummy->eulerAngles();
        dummy->SetEulerAngles(Vector3(orbitY, e.y, e.z));
    }
}

void PlayerController::UpdateEnum(int index) {
    if (index >= 0 && index <= 2) {
        Attack = AttackType(index);
        if (shootingMode) GroundShootingMode();
    }
    UpdateUIAccordingToType();
    ShowAttackType();
}

void PlayerController::UpdateUIAccordingToType() {
    switch (Attack) {
        case AttackType::Sword:
            if (Button* b = fireModeBtn.get()) b->gameObject().SetActive(false);
            Show(PunchButton, true);
            Show(Sword, true);
            break;
        case AttackType::Shoot:
            Show(FireBulletButton, true);
            Show(PunchButton, false);
            Show(Sword, false);
            break;
        case AttackType::Melee:
            Show(PunchButton, true);
            Show(Sword, false);
            break;
    }
}

void PlayerController::EnableAllControlles() {
    for (auto& o : disableControlles) Show(o, true);
}

void PlayerController::DisableAllControlles() {
    for (auto& o : disableControlles) Show(o, false);
}

void PlayerController::RetrieveAllCollider() {
    HitBox.clear();
    HitBoxDamageCache.clear();
    if (transform().childCount() == 0) return;
    Transform& model = *transform().GetChild(0);
    // The engine wakes a parent before its children, so while this object's OnEnable runs the
    // subtree may not read as active yet: walk it whole and skip what is switched off itself.
    auto switchedOn = [&model](const Component* c) {
        for (const Transform* t = &c->transform(); t; t = t->parent()) {
            if (!t->gameObject().activeSelf()) return false;
            if (t == &model) return true;
        }
        return false;
    };
    for (Collider* c : model.gameObject().GetComponentsInChildren<Collider>(true))
        if (switchedOn(c)) HitBox.push_back(c);
    for (HitBoxDamage* h : model.gameObject().GetComponentsInChildren<HitBoxDamage>(true))
        if (switchedOn(h)) HitBoxDamageCache.push_back(h);
}

void PlayerController::DisableAllCollider() {
    for (Collider* c : HitBox) c->SetEnabled(false);
}
