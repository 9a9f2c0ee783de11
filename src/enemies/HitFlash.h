// Makes a struck enemy glow for a moment: on every "ReceiveDamage" its meshes draw with brightened
// copies of their materials for `flashSeconds` of real time, so a hit reads at a glance on a small
// screen. The copies are made when it starts; a flash only swaps materials, it allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"
#include "platform/render/Material.h"

class HitFlash : public engine::Component {
public:
    // Multiplies each material's colour while the flash shows; above 1 it glows past its texture.
    engine::Color flashColor{3.f, 1.6f, 1.4f, 1.f};
    float flashSeconds = 0.12f;  // real seconds the glow lasts, >= 0; a new hit restarts it

    void Start() override;
    void OnDisable() override;
    void ReceiveDamage(float amount);
    bool flashing() const { return open_ > 0; }

    FIELDS(HitFlash, flashColor, flashSeconds)
    METHODS(HitFlash, ReceiveDamage)

private:
    struct Slot {
        engine::Ref<engine::Renderer> renderer;
        int index;
        std::shared_ptr<engine::Material> original, flash;
    };
    void Collect();
    void Show(bool on);
    engine::Sequence Fade();

    std::vector<Slot> slots_;
    int open_ = 0;  // flashes started and not yet over
    bool collectedAgain_ = false;
};
