#include "menus/LeftHandedLayout.h"

#include "menus/GameSettingsPanel.h"
#include "platform/ui/RectTransform.h"

void LeftHandedLayout::Start() {
    if (GameSettingsPanel::LeftHanded()) Mirror();
}

namespace {

void MirrorOne(engine::GameObject& g) {
    auto* r = g.GetComponent<engine::RectTransform>();
    if (!r) return;
    // Saved because the next line overwrites it: anchors 0 and 0.25 become 0.75 and 1, keeping min
    // below max.
    const float minX = r->anchorMin.x;
    r->anchorMin.x = 1.f - r->anchorMax.x;
    r->anchorMax.x = 1.f - minX;
    r->pivot.x = 1.f - r->pivot.x;
    r->anchoredPosition.x = -r->anchoredPosition.x;
}

}  // namespace

void LeftHandedLayout::Mirror() {
    for (auto& root : roots) {
        if (!root) continue;
        for (engine::Transform* child : root->transform().children()) MirrorOne(child->gameObject());
    }
    // Mirroring twice restores the original place, so a control listed here must not also be a
    // root's direct child.
    for (auto& control : controls)
        if (control) MirrorOne(*control);
}
