/*
 * Sorts trigger contacts by tag: water reports the loss and returns, coins and health packs take
 * effect, play their clip and are then removed, and other tags are ignored. Removal comes last
 * because the tag and the root are still needed until then.
 */
#include "player/WaterCollision.h"

#include "platform/core/ObjectPool.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "player/HealthManager.h"
#include "session/GameManager.h"

using namespace engine;

void WaterCollision::Awake() {
    health_ = GetComponent<HealthManager>();
    audio_ = GetComponent<AudioSource>();
}

void WaterCollision::OnTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    if (hit.destroyRequested()) return;  // already picked up by this or another form this step
    std::shared_ptr<AudioClip> sound;
    if (hit.CompareTag("Water")) {
        GameManager::Instance().GameLoose(0);
        return;
    } else if (hit.CompareTag("Coin")) {
        GameManager::Instance().coinsCount += 1;
        sound = coin;
    } else if (hit.CompareTag("HealthPack")) {
        if (HealthManager* h = health_.get()) {
            // Half of the gap is given back, so a pack cannot lift health past the maximum: with
            // 40 of 100 left, 60 is missing and health becomes 70.
            currentHealth = h->MaxHealth - h->playerHealth;
            h->playerHealth += currentHealth * 0.5f;
            h->UpdateSlider();
        }
        sound = hp;
    } else {
        return;
    }
    if (AudioSource* a = audio_.get(); a && sound) a->PlayOneShot(sound);
    // A pooled drop (enemy rewards) goes back to its pool for the next kill.
    GameObject& drop = hit.transform().root()->gameObject();
    // A pooled drop goes back whole, from its root; otherwise only the touched object is
    // destroyed.
    if (engine::IsPooled(drop)) engine::Despawn(&drop);
    else scene().Destroy(&hit);
}
