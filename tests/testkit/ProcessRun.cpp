#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/wait.h>

#include "ProcessRun.h"
#include "TestKit.h"

std::string IronhornPath() {
    const char* bin = std::getenv("IRONHORN_BIN_DIR");
    return std::string(bin ? bin : IRONHORN_BINARY_DIR) + "/app/ironhorn";
}

static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

static std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

static ProcessResult Run(const std::vector<std::string>& args, bool merge) {
    testkit::TempDir io;
    std::string cmd = Quote(IronhornPath());
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(io.File("out")) + (merge ? std::string(" 2>&1") : " 2>" + Quote(io.File("err"))) + " </dev/null";
    int status = std::system(cmd.c_str());
    ProcessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(io.File("out"));
    r.err = merge ? r.out : Slurp(io.File("err"));
    return r;
}

ProcessResult RunIronhorn(const std::vector<std::string>& args) { return Run(args, false); }
ProcessResult RunIronhornMerged(const std::vector<std::string>& args) { return Run(args, true); }

ScriptRun RunSceneScript(const testkit::TempDir& data, const std::string& text, const std::string& scene) {
    const std::string script = data.File("script.txt");
    std::ofstream(script) << text;
    ScriptRun r;
    r.result = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", scene, "--script", script});
    std::istringstream out(r.result.out);
    for (std::string line; std::getline(out, line);)
        if (!line.empty() && line[0] == '{') r.lines.push_back(nlohmann::json::parse(line));
    return r;
}
