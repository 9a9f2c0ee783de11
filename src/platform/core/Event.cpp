/*
 * Calls a listener authored in content by finding its component and method by name on the target
 * at each call; a missing link is logged, not thrown, so the event's other listeners still run.
 */
#include "platform/core/Event.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

void InvokePersistent(const PersistentListener& l, const Value& eventArg) {
    GameObject* target = l.target.get();
    if (!target) {
        Log::Error("Listener " + l.component + "." + l.method + ": its target object is gone");
        return;
    }
    Component* c = target->GetComponentByTypeName(l.component);
    if (!c) {
        Log::Error("Listener " + l.component + "." + l.method + ": \"" + target->name + "\" has no " + l.component);
        return;
    }
    const auto* m = c->type().methods.Find(l.method);
    if (!m) {
        Log::Error("Listener " + l.component + "." + l.method + ": no such method");
        return;
    }
    // Event::Invoke leaves eventArg empty unless the event has exactly one argument.
    if (!m->call(*c, l.dynamic ? eventArg : l.argument))
        Log::Error("Listener " + l.component + "." + l.method + ": the argument does not fit");
}

}  // namespace engine
