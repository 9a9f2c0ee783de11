/*
 * Works out whether a control responds; both its tint and a button's Press rest on that one
 * answer.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            // This group's own switch has been tested by now, so it still counts; only the groups
            // above it are skipped.
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Color Selectable::currentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
