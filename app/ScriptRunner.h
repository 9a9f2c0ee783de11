// Drives the game from a script, one command a line; each line runs in the frame the previous one
// finished. Built-in commands: wait, call, dump, tree, memory, drag; the modules register the others
// (click, tap, axis, press, release, key, screenshot) with engine::ScriptHooks.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ScriptDrag.h"

namespace app {

class ScriptRunner {
public:
    struct Line {
        int number;
        std::vector<std::string> words;
    };

    // Reads and checks the whole script; false with `error` set on an unreadable file or a bad line.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, std::string& error);

    // Runs due lines before a frame; returns false once the script has ended.
    bool Tick();
    bool finished() const { return next_ >= lines_.size() && waitFrames_ == 0 && !waitUntil_ && !drag_.active(); }
    int failures() const { return failures_; }
    void SetOutput(std::ostream& out) { out_ = &out; }

private:
    bool Run(const Line& line);
    std::vector<Line> lines_;
    size_t next_ = 0;
    std::optional<double> waitUntil_;  // unscaled simulated time
    int waitFrames_ = 0;
    ScriptDrag drag_;  // a `drag` line under way holds the next lines back
    int failures_ = 0;
    std::ostream* out_ = nullptr;
};

// {"memory":{"frame":F,"residentKB":K,"heapKB":H,"arenaKB":A,"mappedKB":M,"freeKB":R,"topKB":T}}: the
// frame number, the process's resident memory and the heap in use, then how the allocator holds it:
// its arenas' size, the large blocks mapped on their own, what lies free inside the arenas and what
// of that is at the top, where it could be given back. Resident memory that grows with the arenas
// while the heap in use does not is the allocator's high-water mark, not a leak.
std::string MemoryLine();
// One JSON line of the loaded scene: its name, the time scale and every registered section.
std::string DumpState();
// One JSON line describing an object (active flag, world position, module views); error when missing.
std::optional<std::string> DumpObject(const std::string& path, std::string& error);
// One JSON line per object of the loaded scenes.
std::vector<std::string> DumpTree();

}  // namespace app
