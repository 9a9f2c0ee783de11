#include "player/HealthManager.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "player/PlayerController.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

template <class T>
void SwitchOff(GameObject& g) {
    if (T* c = g.GetComponent<T>()) c->SetEnabled(false);
}

}  // namespace

void HealthManager::Start() {
    PlayerDead = false;
    player = &transform();
}

void HealthManager::OnDisable() {
    // A form switched away mid-flash stops its sequences with it: take the flash down now, or it
    // would stay on screen until the next hit.
    if (flashOpen_ && DamagImg) DamagImg->SetActive(false);
    flashOpen_ = false;
}

void HealthManager::UpdateSlider() {
    if (playerHealthSlider) playerHealthSlider->fillAmount = playerHealth / MaxHealth;
}

void HealthManager::DisableAllControlles() {
    for (auto& control : disableControlles)
        if (control) control->SetActive(false);
}

Sequence HealthManager::CloseImg() {
    // One sequence per stretch of hits: each hit moves the end of the flash, and the sequence
    // waits on until the latest end has passed.
    flashOpen_ = true;
    for (double left = flashUntil_ - Time::realtimeSinceStartup(); left > 0;
         left = flashUntil_ - Time::realtimeSinceStartup())
        co_await WaitForSecondsRealtime(float(left));
    flashOpen_ = false;
    if (DamagImg) DamagImg->SetActive(false);
}

void HealthManager::ApplyDamage(float Damage) {
    playerHealth -= Damage;
    UpdateSlider();
    if (damageSound)
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(damageSound);
    if (DamagImg) {
        DamagImg->SetActive(true);
        // The flash stays up until 0.3 s after the latest hit; a fight with many hits a second
        // keeps one sequence running, not one per hit.
        flashUntil_ = Time::realtimeSinceStartup() + kFlashSeconds;
        if (!flashOpen_ && isActiveAndEnabled()) StartSequence(CloseImg());
    }
    if (playerHealth <= 0.f && deadOnce) Die();
}

void HealthManager::Die() {
    PlayerDead = true;
    deadOnce = false;
    DisableAllControlles();
    GameObject& self = player ? player->gameObject() : gameObject();
    if (Car) {
        if (blast) blast->SetActive(true);
    } else if (robot) {
        if (auto* animator = self.GetComponent<Animator>()) animator->SetTrigger("Dead");
        // A dead robot neither walks nor fights.
        SwitchOff<ThirdPersonUserControl>(self);
        SwitchOff<ThirdPersonCharacter>(self);
        SwitchOff<PlayerController>(self);
        for (auto& effect : bulletParticles)
            if (effect) effect->SetActive(false);
    } else if (Zebra) {
        if (auto* animator = self.GetComponent<Animator>()) animator->SetTrigger("Dead");
    } else {
        return;  // no form named: the controls are hidden, nothing is reported
    }
    GameManager::Instance().GameLoose(0);
}
