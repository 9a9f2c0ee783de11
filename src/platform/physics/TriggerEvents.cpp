#include "platform/physics/TriggerEvents.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

bool TriggerEvents::Accepts(const Collider& other) const {
    if (tags.empty()) return true;
    auto tagged = [this](const GameObject& g) {
        return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return g.CompareTag(t); });
    };
    if (tagged(other.gameObject())) return true;
    // A part of a tagged body (a limb's hit box, a horn) brings the body in with it.
    const Rigidbody* body = other.attachedRigidbody();
    return body && tagged(body->gameObject());
}

void TriggerEvents::OnTriggerEnter(Collider& other) {
    if (!enabled() || (once && fired_)) return;  // a switched-off volume stays silent
    if (!Accepts(other)) return;
    fired_ = true;
    onEnter.Invoke();
}

}  // namespace engine
