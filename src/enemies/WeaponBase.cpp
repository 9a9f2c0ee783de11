/*
 * Awake caches the Damage component that Advance consults when its ray meets a collider.
 */
#include "enemies/WeaponBase.h"

#include "enemies/Damage.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

using namespace engine;

void WeaponBase::Awake() { damage_ = GetComponent<Damage>(); }

bool WeaponBase::Parked() const { return engine::IsParked(gameObject()); }

void WeaponBase::Advance(const Vector3& velocity, float dt) {
    const Vector3 from = transform().position();
    const Vector3 step = velocity * dt;
    const float length = glm::length(step);
    // The length check also protects the division that normalises the ray direction.
    if (damage_ && damage_->HitedActive && length > 1e-6f) {
        RaycastHit hit;
        if (Physics::Raycast(from, step / length, hit, length, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore) &&
            hit.collider) {
            // The projectile is at the impact point when Strike runs; if Strike returns false, the
            // full step from the old position is taken after all.
            transform().SetPosition(hit.point);
            if (damage_->Strike(*hit.collider)) return;
        }
    }
    transform().SetPosition(from + step);
}
