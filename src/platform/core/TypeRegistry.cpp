/*
 * Keeps a name-ordered map of pointers to the TypeInfo objects that RegisterComponent fills in;
 * registering a name again replaces its entry.
 */
#include "platform/core/TypeRegistry.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, TypeInfo*, std::less<>>& types() {
    // Built on first call, so registration cannot run before the map exists.
    static std::map<std::string, TypeInfo*, std::less<>> t;
    return t;
}
}  // namespace

void TypeRegistry::Add(TypeInfo& t) { types()[t.name] = &t; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = types().find(name);
    return it == types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : types()) out.push_back(t);
    return out;
}

}  // namespace engine
