#include "player/BulletScript.h"

#include "platform/core/GameObject.h"

void BulletScript::Start() {
    part = GetComponent<engine::ParticleSystem>();
    collisionEvents.clear();
    // Room for a burst's impacts in one frame, so a steady burst never grows the buffer.
    collisionEvents.reserve(64);
}

void BulletScript::OnParticleCollision(engine::GameObject& other) {
    engine::ParticleSystem* system = part.get();
    if (!system) return;
    if (system->GetCollisionEvents(other, collisionEvents) == 0) return;
    engine::Transform* effect = hitEffect.get();
    if (!effect) return;
    effect->SetPosition(collisionEvents.front().intersection);
    // Its child systems (sparks, smoke) play with it; a single system skips the walk over children,
    // which gathers them into a list on every call.
    if (auto* fx = effect->gameObject().GetComponent<engine::ParticleSystem>()) fx->Play(effect->childCount() > 0);
    // The impact's crack, when the effect carries a sound.
    if (auto* sound = effect->gameObject().GetComponent<engine::AudioSource>()) sound->Play();
}
