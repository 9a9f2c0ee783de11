#include "player/JumpPower.h"

#include "player/ThirdPersonCharacter.h"

using namespace engine;

void JumpPower::Start() { character_ = GetComponent<ThirdPersonCharacter>(); }

void JumpPower::OnEnable() {
    // Armed as if it had just fired: placing the character is not a landing.
    blast = true;
}

void JumpPower::OnDisable() {
    // The sequence that would close a live blast stops with the object; close it here instead.
    if (partcile) partcile->SetActive(false);
    if (colider) colider->SetActive(false);
}

void JumpPower::Update() {
    const ThirdPersonCharacter* c = character_.get();
    if (!c) return;
    if (!c->m_IsGrounded) {
        blast = false;
        return;
    }
    if (blast) return;
    if (partcile) partcile->SetActive(true);
    if (colider) colider->SetActive(true);
    blast = true;
    StartSequence(CloseAll());
}

Sequence JumpPower::CloseAll() {
    co_await WaitForSecondsRealtime(kBlastSeconds);
    if (partcile) partcile->SetActive(false);
    if (colider) colider->SetActive(false);
}
