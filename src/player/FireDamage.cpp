/*
 * Sends damage on trigger entry, with one flag shared by entry and exit to hold back cars.
 */
#include "player/FireDamage.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

using namespace engine;

void FireDamage::OnTriggerEnter(Collider& other) {
    GameObject& g = other.gameObject();
    // A car's own entry raises the flag too, so a second car entering before an exit takes
    // nothing.
    if (g.CompareTag("Enemy") || (g.CompareTag("EnemyCar") && !inAttack)) {
        inAttack = true;
        g.SendMessage("ReceiveDamage", damage);
    }
}

void FireDamage::OnTriggerExit(Collider& other) {
    GameObject& g = other.gameObject();
    if (g.CompareTag("Enemy") || g.CompareTag("EnemyCar")) inAttack = false;
}
