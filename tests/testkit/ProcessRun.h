// Runs the real ironhorn executable and captures what it prints, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testkit {
class TempDir;
}

struct ProcessResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// `args` is appended to the executable's path; each argument is single-quoted for the shell.
ProcessResult RunIronhorn(const std::vector<std::string>& args);
// The same with standard error going into `out` as well, so both keep the order they were written in.
ProcessResult RunIronhornMerged(const std::vector<std::string>& args);
// The executable of this build tree (IRONHORN_BIN_DIR in the environment overrides it).
std::string IronhornPath();

// A headless run of `scene` driven by the script `text` (written into `data`), with every JSON line
// it printed (the script's dumps) parsed, in order; other output lines are skipped.
struct ScriptRun {
    ProcessResult result;
    std::vector<nlohmann::json> lines;
};
ScriptRun RunSceneScript(const testkit::TempDir& data, const std::string& text, const std::string& scene = "GamePlay");
