/*
 * Sorts whatever enters the trigger by its layer: enemies are sent a damage message, loose bodies
 * get an explosion push centred on this object, and other layers are ignored.
 */
#include "enemies/CollisionCheck.h"

#include "enemies/EnemyHealthManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

void CollisionCheck::OnTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    if (g.layer == kEnemyLayer || g.layer == kEnemyVehicleLayer) {
        // Health is looked up on the collider's own object, not on its parents.
        if (auto* h = g.GetComponent<EnemyHealthManager>()) h->gameObject().SendMessage("ReceiveDamage", Value(kBlastDamage));
    } else if (g.layer == kLooseBodyLayer) {
        if (Rigidbody* rb = other.attachedRigidbody()) rb->AddExplosionForce(kPushForce, transform().position(), kPushRadius);
    }
}
