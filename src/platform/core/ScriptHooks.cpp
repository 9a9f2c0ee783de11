/*
 * Holds one program-wide registry of script commands, dump sections and object describers, and
 * looks up scene objects for them by text. The Register calls fill the registry and the lookups
 * read it, with no lock around either. FindObjectByPath stands apart: it keeps nothing and
 * searches the current Engine's loaded scenes afresh on each call.
 */
#include "platform/core/ScriptHooks.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {
namespace {
struct Hooks {
    std::map<std::string, ScriptHooks::Command> commands;
    std::vector<std::pair<std::string, ScriptHooks::Section>> sections;
    std::vector<ScriptHooks::Describer> describers;
};
Hooks& hooks() {
    // Built on the first call, so a registration made during static initialization works whatever
    // order the files initialize in.
    static Hooks h;
    return h;
}
}  // namespace

GameObject* FindObjectByPath(const std::string& path, std::string& error) {
    auto& scenes = Engine::Current().scenes().loaded();
    if (path.find('/') != std::string::npos) {
        std::string rootName = path.substr(0, path.find('/'));
        std::string rest = path.substr(path.find('/') + 1);
        for (Scene* s : scenes)
            for (GameObject* g : s->rootObjects()) {  // in creation order
                // Roots may share a name: when the walk below fails under one, the next is tried.
                if (g->name != rootName) continue;
                const Transform* t = &g->transform();
                size_t start = 0;
                // For "A/B/C", rest is "B/C": the first pass takes "B" and sets start to 2, the
                // second takes "C" and ends.
                while (t) {
                    size_t end = rest.find('/', start);
                    std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
                    const Transform* next = nullptr;
                    for (Transform* c : t->children())
                        if (c->gameObject().name == part) {
                            // The first child of that name wins; there is no backtracking into a
                            // later sibling with the same name.
                            next = c;
                            break;
                        }
                    t = next;
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
                if (t) return const_cast<GameObject*>(&t->gameObject());
            }
        error = "no object \"" + path + "\"";
        return nullptr;
    }
    GameObject* found = nullptr;
    int count = 0;
    for (Scene* s : scenes)
        for (GameObject* g : s->objects())
            if (g->name == path && !g->destroyRequested()) {
                found = g;
                ++count;
            }
    if (count == 1) return found;
    error = count == 0 ? "no object \"" + path + "\"" : "more than one object is named \"" + path + "\"; give its path";
    return nullptr;
}

void ScriptHooks::RegisterCommand(const std::string& name, Command c) { hooks().commands[name] = std::move(c); }
// The pointer survives later registrations, since map nodes do not move; registering the same name
// again changes the function behind it.
const ScriptHooks::Command* ScriptHooks::FindCommand(const std::string& name) {
    auto it = hooks().commands.find(name);
    return it == hooks().commands.end() ? nullptr : &it->second;
}
void ScriptHooks::RegisterDumpSection(const std::string& name, Section s) {
    for (auto& [n, sec] : hooks().sections)
        if (n == name) {
            // Replacing in place keeps the section's original position in the order.
            sec = std::move(s);
            return;
        }
    hooks().sections.emplace_back(name, std::move(s));
}
const std::vector<std::pair<std::string, ScriptHooks::Section>>& ScriptHooks::dumpSections() {
    return hooks().sections;
}
// Describers have no key, so one registered twice runs twice.
void ScriptHooks::RegisterDescriber(Describer d) { hooks().describers.push_back(std::move(d)); }
void ScriptHooks::Describe(const GameObject& g, nlohmann::ordered_json& out) {
    for (auto& d : hooks().describers) d(g, out);
}

}  // namespace engine
