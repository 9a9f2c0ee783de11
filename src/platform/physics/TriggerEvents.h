// Raises an event when a collider enters this object's trigger collider (after the fixed step, with
// the physics callbacks), so that scene content can bind a reaction to a volume without code of its
// own. Accepts only colliders whose own object, or the object of the body they move with, carries one
// of `tags`; with `once` it raises the event for the first accepted entry only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

class TriggerEvents : public Component {
public:
    std::vector<std::string> tags;  // accepted tags; empty accepts every collider
    bool once = false;              // true: only the first accepted entry raises `onEnter`
    Event<> onEnter;                // an accepted collider entered the trigger

    void OnTriggerEnter(Collider& other) override;

    // True when `other` is a collider that `tags` accepts.
    bool Accepts(const Collider& other) const;
    // Whether `once` has used up the event.
    bool fired() const { return fired_; }

    FIELDS(TriggerEvents, tags, once, onEnter)

private:
    bool fired_ = false;
};

}  // namespace engine
