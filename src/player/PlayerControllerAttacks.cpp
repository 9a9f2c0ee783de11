// PlayerController: clip overrides, hit-box lookups, damage, special attacks and the animation-event
// receivers of the robot's strikes (footsteps, sword trail with its slow motion).
#include <string>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "player/HitBoxDamage.h"
#include "player/ShakeObject.h"
#include "player/PlayerController.h"

void PlayerController::VisitMethods(engine::MethodTable& t) {
    using Self = PlayerController;
    t.Add("UpdateEnum", &Self::UpdateEnum);
    t.Add("UpdateUIAccordingToType", &Self::UpdateUIAccordingToType);
    t.Add("EnableAllControlles", &Self::EnableAllControlles);
    t.Add("DisableAllControlles", &Self::DisableAllControlles);
    t.Add("RetrieveAllCollider", &Self::RetrieveAllCollider);
    t.Add("DisableAllCollider", &Self::DisableAllCollider);
    t.Add("GiveDamage", &Self::GiveDamage);
    t.Add("SpecialAttack", static_cast<void (Self::*)()>(&Self::SpecialAttack));
    t.Add("SpecialAttackNumber", &Self::SpecialAttackNumber);
    t.Add("RemoveAllListenerForSpecial", &Self::RemoveAllListenerForSpecial);
    t.Add("SpecialDamage", &Self::SpecialDamage);
    t.Add("Hit", &Self::Hit);
    t.Add("LeftFoot", &Self::LeftFoot);
    t.Add("RightFoot", &Self::RightFoot);
    t.Add("ShowTrail", &Self::ShowTrail);
    t.Add("HideTrail", &Self::HideTrail);
    t.Add("GroundShootingMode", &Self::GroundShootingMode);
    t.Add("ShootBullet", &Self::ShootBullet);
    t.Add("StopFiring", &Self::StopFiring);
}

namespace {

engine::Animator* OverrideTarget(PlayerController& c) {
    return c.overrideController ? c.overrideController.get() : c.anime;
}

}  // namespace

void PlayerController::OverrideAnimationSpecial() {
    engine::Animator* a = OverrideTarget(*this);
    if (!a) return;
    for (const auto& r : SpecialAnimationOverrideController)
        if (r.Clip) a->SetOverride(std::string(engine::EnumName(r.ClipName)), r.Clip);
}

void PlayerController::OverrideAnimation() {
    engine::Animator* a = OverrideTarget(*this);
    if (!a) return;
    for (const auto& r : BaseAttackAnimationOverrideController)
        if (r.Clip) a->SetOverride(std::string(engine::EnumName(r.ClipName)), r.Clip);
}

int PlayerController::GiveIndex(ColliderType Type) const {
    for (size_t i = 0; i < HitBoxDamageCache.size(); ++i)
        if (const HitBoxDamage* h = HitBoxDamageCache[i]; h && h->Type == Type) return int(i);
    return 0;
}

int PlayerController::GiveIndex(const engine::AnimatorStateInfo& Info) const {
    for (size_t i = 0; i < BaseAttackAnimationOverrideController.size(); ++i)
        if (Info.IsName(engine::EnumName(BaseAttackAnimationOverrideController[i].ClipName))) return int(i);
    return 0;
}

void PlayerController::GiveDamage(float Damage) {
    // An object whose destruction is pending still exists until the end of the frame and still hears it.
    if (engine::GameObject* t = Target.get()) t->SendMessage("ReceiveDamage", Damage);
}

void PlayerController::SpecialAttack() {
    // Integer ranges exclude the upper bound: 1..maxSpecialState.
    SpecialAttack(engine::Random::Range(1, maxSpecialState + 1));
}

void PlayerController::SpecialAttack(int Num) {
    if (Num < 1 || Num > int(SpecialAnimationOverrideController.size())) {
        engine::Log::Error("PlayerController on \"" + gameObject().name + "\": no special attack number " +
                           std::to_string(Num) + " (the robot has " +
                           std::to_string(SpecialAnimationOverrideController.size()) + ")");
        return;
    }
    const AnimationOverride& record = SpecialAnimationOverrideController[size_t(Num - 1)];
    chacheIndexforSpecial = Num;
    const int box = GiveIndex(record.Type);
    if (box < int(HitBoxDamageCache.size()))
        if (HitBoxDamage* h = HitBoxDamageCache[size_t(box)]) {
            engine::Ref<PlayerController> self(this);
            const float damage = record.Damage;
            h->TriggerEnter.AddListener([self, damage] {
                if (self) self->SpecialDamage(damage);
            });
        }
    if (anime) anime->SetInteger("SpecialBase", Num);
    if (mainCam)
        if (auto* shake = mainCam->gameObject().GetComponent<ShakeObject>()) shake->ShakeCamera(0.08f, 0.2f);
}

void PlayerController::RemoveAllListenerForSpecial() {
    const int k = chacheIndexforSpecial - 1;
    if (k < 0 || k >= int(SpecialAnimationOverrideController.size())) return;
    const int box = GiveIndex(SpecialAnimationOverrideController[size_t(k)].Type);
    if (box < int(HitBoxDamageCache.size()))
        if (HitBoxDamage* h = HitBoxDamageCache[size_t(box)]) h->TriggerEnter.RemoveAllListeners();
}

// A special's own damage figure adds nothing: its hit deals the hit box's DamageAmount.
void PlayerController::SpecialDamage(float) {}
void PlayerController::Hit() {}

void PlayerController::LeftFoot() {
    if (myAudio && leftFootStep) myAudio->PlayOneShot(leftFootStep);
}
void PlayerController::RightFoot() {
    if (myAudio && rightFootStep) myAudio->PlayOneShot(rightFootStep);
}

// A strike's slow motion shares the one global time scale with the pause menu and the outcome
// panel's freeze. It never wakes a frozen game, and it gives the scale back only while the scale is
// still the one it set: a pause or a freeze that came in between stays, and their own resume wins.
void PlayerController::ShowTrail(float timeScale) {
    if (Trail) Trail->SetEmit(true);
    if (engine::Time::timeScale <= 0.f) return;
    const float scale = timeScale > 0.f ? timeScale : 0.f;
    if (scale <= 0.f) return;  // a strike may slow the game, never freeze it
    engine::Application::SetTimeScale(scale);
    slowMotion_ = scale;
}

void PlayerController::HideTrail() {
    if (Trail) Trail->SetEmit(false);
    EndSlowMotion();
}

// A robot switched off mid-strike (its death, a transformation) never reaches the strike's HideTrail.
void PlayerController::OnDisable() {
    if (Trail) Trail->SetEmit(false);
    EndSlowMotion();
}

void PlayerController::EndSlowMotion() {
    if (slowMotion_ > 0.f && engine::Time::timeScale == slowMotion_) engine::Application::SetTimeScale(1.f);
    slowMotion_ = 0.f;
}
