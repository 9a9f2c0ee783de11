// The stomp: whenever the character carrying it lands, its blast particles and blast collider come on
// for 0.8 s of real time. Reads the locomotion character's grounded flag every frame (Update).
// Only a real landing fires it: a character placed on the ground (entering a level, turning back
// from another form) has to leave the ground first.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ThirdPersonCharacter;

class JumpPower : public engine::Component {
public:
    engine::Ref<engine::GameObject> partcile;  // the blast particles
    engine::Ref<engine::GameObject> colider;   // the blast's damaging trigger
    bool blast = false;  // a blast has fired since the last landing

    static constexpr float kBlastSeconds = 0.8f;  // real seconds the blast stays live

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    engine::Sequence CloseAll();

    FIELDS(JumpPower, partcile, colider, blast)

private:
    engine::Ref<ThirdPersonCharacter> character_;
};
