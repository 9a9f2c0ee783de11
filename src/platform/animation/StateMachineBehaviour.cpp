/*
 * Keeps one program-wide map from behaviour type name to its factory and field reader; adding a
 * name again replaces its entry, and an unknown name gives null.
 */
#include "platform/animation/StateMachineBehaviour.h"

#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::string, BehaviourRegistry::Entry>& Entries() {
    // Built on first use, so static initialisers may register too.
    static std::unordered_map<std::string, BehaviourRegistry::Entry> entries;
    return entries;
}
}  // namespace

void BehaviourRegistry::Add(std::string_view name, Entry entry) { Entries()[std::string(name)] = std::move(entry); }

const BehaviourRegistry::Entry* BehaviourRegistry::Find(std::string_view name) {
    auto it = Entries().find(std::string(name));
    return it == Entries().end() ? nullptr : &it->second;
}

}  // namespace engine
