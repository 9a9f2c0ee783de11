// Extension points of the headless script runner and of `dump`: modules register the commands
// they serve (click, tap, axis ...), the dump sections they own and what they report of an object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

struct CommandResult {
    bool ok = true;
    std::string error;   // the line printed when !ok
    int waitFrames = 0;  // frames the runner lets pass before the next line (a tap takes effect next frame)
    static CommandResult Ok(int waitFrames = 0) { return {true, {}, waitFrames}; }
    static CommandResult Fail(std::string e) { return {false, std::move(e), 0}; }
};

// The object at PATH: a '/'-separated path of names from a root of a loaded scene, or a unique
// object name. Inactive objects are found too. Null with `error` set when missing or ambiguous.
GameObject* FindObjectByPath(const std::string& path, std::string& error);

class ScriptHooks {
public:
    using Command = std::function<CommandResult(const std::vector<std::string>& args)>;
    using Section = std::function<nlohmann::ordered_json()>;
    using Describer = std::function<void(const GameObject&, nlohmann::ordered_json&)>;

    static void RegisterCommand(const std::string& name, Command c);
    static const Command* FindCommand(const std::string& name);
    // Sections of `dump`, written in registration order under their names.
    static void RegisterDumpSection(const std::string& name, Section s);
    static const std::vector<std::pair<std::string, Section>>& dumpSections();
    // Adds a module's view of an object to `dump PATH` and `tree` lines (text, image, button ...).
    static void RegisterDescriber(Describer d);
    static void Describe(const GameObject& g, nlohmann::ordered_json& out);
};

}  // namespace engine
