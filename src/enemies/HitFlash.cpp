#include "enemies/HitFlash.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

using namespace engine;

void HitFlash::Start() { Collect(); }

void HitFlash::Collect() {
    slots_.clear();
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) {
        // Only solid meshes: smoke, trails and lines keep their own look.
        if (r->kind() != RendererKind::Mesh && r->kind() != RendererKind::SkinnedMesh) continue;
        for (int i = 0; i < r->materialCount(); ++i) {
            const auto& m = r->sharedMaterials()[size_t(i)];
            // A slot with an instance of its own (a skin set in code) is not swapped away from it.
            if (!m || r->drawnMaterial(i) != m.get()) continue;
            auto flash = std::make_shared<Material>(*m);
            flash->color = {m->color.r * flashColor.r, m->color.g * flashColor.g, m->color.b * flashColor.b,
                            m->color.a};
            slots_.push_back({Ref<Renderer>(r), i, m, std::move(flash)});
        }
    }
}

void HitFlash::Show(bool on) {
    for (Slot& s : slots_)
        if (Renderer* r = s.renderer.get()) r->SetSharedMaterialAt(s.index, on ? s.flash : s.original);
}

void HitFlash::ReceiveDamage(float) {
    // A model may have built its meshes after Start: looked for once more at the first hit, not at
    // every hit of an enemy that has none.
    if (slots_.empty() && !collectedAgain_) {
        collectedAgain_ = true;
        Collect();
    }
    if (slots_.empty() || !isActiveAndEnabled()) return;
    if (open_ == 0) Show(true);
    ++open_;
    StartSequence(Fade());
}

Sequence HitFlash::Fade() {
    co_await WaitForSecondsRealtime(flashSeconds);
    // Only the last flash still open puts the materials back, so a quick second hit lasts its full time.
    if (--open_ == 0) Show(false);
}

void HitFlash::OnDisable() {
    // Sequences stop with the object: a flash cut short must not leave the glow on.
    if (open_ > 0) Show(false);
    open_ = 0;
}
