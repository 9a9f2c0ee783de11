#include "menus/LeftHandedLayout.h"

#include "menus/GameSettingsPanel.h"
#include "platform/ui/RectTransform.h"

void LeftHandedLayout::Start() {
    if (GameSettingsPanel::LeftHanded()) Mirror();
}

void LeftHandedLayout::Mirror() {
    for (auto& root : roots) {
        if (!root) continue;
        for (engine::Transform* child : root->transform().children()) {
            auto* r = child->gameObject().GetComponent<engine::RectTransform>();
            if (!r) continue;
            const float minX = r->anchorMin.x;
            r->anchorMin.x = 1.f - r->anchorMax.x;
            r->anchorMax.x = 1.f - minX;
            r->pivot.x = 1.f - r->pivot.x;
            r->anchoredPosition.x = -r->anchoredPosition.x;
        }
    }
}
