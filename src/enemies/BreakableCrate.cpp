#include "enemies/BreakableCrate.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

void BreakableCrate::ReceiveDamage(float Damage) {
    if (Damage >= BreakDamage) Break();
}

void BreakableCrate::OnCollisionEnter(Collision& collision) {
    if (glm::length(collision.relativeVelocity) >= BreakSpeed) Break();
}

void BreakableCrate::Break() {
    if (broken_) return;
    broken_ = true;
    const Vector3 at = transform().position();
    if (Pieces) {
        if (GameObject* left = Instantiate(*Pieces, at, transform().rotation())) {
            // Each splinter flies out from the crate's middle and a little up.
            const Vector3 middle = at + Vector3(0.f, 0.5f, 0.f);
            for (Rigidbody* b : left->GetComponentsInChildren<Rigidbody>()) {
                Vector3 out = b->transform().position() - middle;
                out.y = 0.f;
                const float len = glm::length(out);
                out = len > 1e-4f ? out / len : Vector3(1.f, 0.f, 0.f);
                b->SetVelocity((out + Vector3(0.f, 0.8f, 0.f)) * PieceSpeed);
            }
        }
    }
    // Hidden at once, so nothing hits it again this frame; removed at the end of the frame.
    gameObject().SetActive(false);
    Destroy(&gameObject());
}
