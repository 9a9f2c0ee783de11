/*
 * Checks a script as it is read and then carries it out between frames. Load passes the file's
 * text to LoadText, which splits each line into words, checks them and stores them, so Run can
 * index a built-in's words without counting them again. Tick runs stored lines in order until one
 * leaves a wait time, a frame count or a drag behind; these three hold the next line back. The
 * dump functions read the loaded scenes and return JSON text, which Run prints to the chosen
 * stream or standard output.
 */
#include "ScriptRunner.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/DeviceInput.h"

namespace app {
namespace {

using engine::GameObject;
using OJson = nlohmann::ordered_json;

// Commands that work the game's controls as a person would (taps, keys, sticks, buttons).
bool IsPersonsInput(const std::string& command) {
    // Run asks this for registered commands; screenshot is not listed, so taking one does not
    // count as use of the controls.
    for (const char* c : {"click", "tap", "axis", "press", "release", "key"})
        if (command == c) return true;
    return false;
}

// Words separated by blanks; a word in double quotes may hold blanks ("Canvas/Play Button").
// An unclosed quote is an error.
bool Split(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters: isspace is undefined for a negative char, which a byte of UTF-8 text
        // can be.
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string w;
        // Quoted and bare parts that touch form one word: a"b c"d gives ab cd, and "" alone gives
        // an empty word.
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            if (line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) {
                    error = "unclosed quote";
                    return false;
                }
                w += line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                w += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

// Number of words each built-in command takes (min, max), the command word included.
bool CheckBuiltin(const std::vector<std::string>& w, std::string& error) {
    // Needs at least one word; LoadText skips blank lines before calling.
    const std::string& c = w[0];
    auto need = [&](size_t lo, size_t hi) {
        if (w.size() < lo || w.size() > hi) {
            error = c + ": wrong number of arguments";
            return false;
        }
        return true;
    };
    if (c == "wait") {
        if (!need(2, 2)) return false;
        float s = 0;
        if (!engine::ParseNumber(w[1], s) || s < 0) {
            error = "wait: expected seconds >= 0, got \"" + w[1] + "\"";
            return false;
        }
        return true;
    }
    // Just the word count is checked here; the object, component and method are looked up when the
    // line runs.
    if (c == "call") return need(2, 4);
    if (c == "dump") return need(1, 2);
    if (c == "tree") return need(1, 1);
    if (c == "memory") return need(1, 1);
    if (c == "click") return need(2, 2);
    if (c == "tap") return need(3, 3);
    if (c == "axis") return need(4, 4);
    if (c == "press" || c == "release") return need(2, 2);
    if (c == "key") {
        if (!need(3, 3)) return false;
        if (w[2] != "down" && w[2] != "up") {
            error = "key: expected down or up";
            return false;
        }
        return true;
    }
    if (c == "screenshot") return need(2, 2);
    // Parsed into a temporary to find mistakes early; Run parses the words again into drag_.
    if (c == "drag") return ScriptDrag().Parse({w.begin() + 1, w.end()}, error);
    // Modules must have registered their commands before the script is loaded, or the line is
    // refused here.
    if (engine::ScriptHooks::FindCommand(c)) return true;
    error = "unknown command \"" + c + "\"";
    return false;
}

// The process's resident memory (VmRSS of /proc/self/status), in kilobytes; 0 where unknown.
long ResidentKilobytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The number starts after the six characters of "VmRSS:"; strtol skips the blanks and stops at
    // the unit, so "VmRSS:  5120 kB" gives 5120.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The first made of the objects with such a component, persistent scene first.
engine::Component* FindComponentByType(const std::string& type) {
    for (engine::Scene* s : engine::Engine::Current().scenes().loaded()) {
        engine::Component* best = nullptr;
        uint64_t bestSerial = UINT64_MAX;
        // The serial is compared first, so objects made later than the best so far are passed over
        // without a component lookup.
        for (GameObject* g : s->objects())
            if (g->creationSerial() < bestSerial)
                if (auto* c = g->GetComponentByTypeName(type)) {
                    best = c;
                    bestSerial = g->creationSerial();
                }
        if (best) return best;
    }
    return nullptr;
}

}  // namespace

// An empty file is no error: it gives empty text and so a script without lines.
bool ScriptRunner::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script \"" + path + "\"";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), error);
}

// Stops at the first bad line, leaving the earlier ones stored, so a script that gave false must
// not be run.
bool ScriptRunner::LoadText(const std::string& text, std::string& error) {
    lines_.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        auto hash = raw.find('#');
        // A # opens a comment at the start of a line or after a space; in Enemy#2 it stays part of
        // the word.
        if (hash != std::string::npos && (hash == 0 || raw[hash - 1] == ' ')) raw.erase(hash);
        std::vector<std::string> words;
        std::string why;
        if (!Split(raw, words, why)) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (words.empty()) continue;
        if (!CheckBuiltin(words, why)) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        }
        lines_.push_back({number, std::move(words)});
    }
    return true;
}

// Tests the holds in turn and runs lines once none is left.
bool ScriptRunner::Tick() {
    // With 2 here, this call and the next just count down, and the following line runs in the
    // third.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    if (waitUntil_) {
        // The small tolerance covers rounding in summed frame times, which could otherwise stretch
        // a wait by a frame. Once the time is reached, the next line runs in this same call.
        if (engine::Time::unscaledTime + 1e-9 < *waitUntil_) return true;
        waitUntil_.reset();
    }
    // The release goes into the coming frame; the next line runs in the frame after it.
    if (drag_.active()) {
        drag_.Tick(engine::Time::unscaledTime);
        return true;
    }
    // Lines that leave no hold run one after another before the same frame. next_ moves on before
    // Run, so a failed line is counted and not tried again.
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_++];
        if (!Run(line)) ++failures_;
        if (waitUntil_ || waitFrames_ > 0 || drag_.active()) return true;
        if (engine::Engine::Current().quitRequested()) return false;
    }
    // Reached in the same call as the last line if that line leaves no hold. RunWindowed then
    // stops without another frame, so a closing wait is needed to see the last action's effect.
    return false;
}

// False means the line failed and was logged with its number. Commands handled here come before
// the registered ones, so a module cannot replace them.
bool ScriptRunner::Run(const Line& line) {
    std::ostream& out = out_ ? *out_ : std::cout;
    const auto& w = line.words;
    const std::string& c = w[0];
    auto fail = [&](const std::string& why) {
        engine::Log::Error("script line " + std::to_string(line.number) + ": " + why);
        return false;
    };
    if (c == "wait") {
        float seconds = 0;
        engine::ParseNumber(w[1], seconds);  // checked when the script was read
        // At time 12, wait 0.5 holds until 12.5. Even wait 0 ends this Tick, so one frame passes.
        waitUntil_ = engine::Time::unscaledTime + double(seconds);
        return true;
    }
    if (c == "dump") {
        if (w.size() == 1) {
            out << DumpState() << std::endl;
            return true;
        }
        std::string error;
        auto j = DumpObject(w[1], error);
        if (!j) return fail("dump: " + error);
        out << *j << std::endl;
        return true;
    }
    if (c == "drag") {
        std::string error;
        if (!drag_.Parse({w.begin() + 1, w.end()}, error)) return fail(error);  // checked when read
        drag_.Begin(engine::Time::unscaledTime);
        return true;
    }
    if (c == "memory") {
        out << MemoryLine() << std::endl;
        return true;
    }
    if (c == "tree") {
        for (auto& l : DumpTree()) out << l << '\n';
        out.flush();
        return true;
    }
    if (c == "call") {
        // call PATH COMPONENT.METHOD [ARG]  or  call COMPONENT.METHOD [ARG]
        engine::Component* target = nullptr;
        std::string method;
        // Index of the ARG word: 2 in the short form, 3 after a PATH.
        size_t argAt = 0;
        // Cuts at the last dot, so A.B.Run gives type A.B and method Run; a dot at either end is
        // refused.
        auto splitCall = [](const std::string& s, std::string& type, std::string& m) {
            auto dot = s.rfind('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
            type = s.substr(0, dot);
            m = s.substr(dot + 1);
            return true;
        };
        std::string type;
        // The short form wins if its type is registered; four words always mean the form with a
        // path.
        if (splitCall(w[1], type, method) && engine::TypeRegistry::Find(type) && (w.size() <= 3)) {
            target = FindComponentByType(type);
            if (!target) return fail("call: no " + type + " in the loaded scenes");
            argAt = 2;
        } else {
            if (w.size() < 3 || !splitCall(w[2], type, method)) {
                // Here the first word can look like COMPONENT.METHOD only with an unregistered
                // type, so the message names that type.
                if (w.size() <= 3 && splitCall(w[1], type, method))
                    return fail("call: no component type \"" + type + "\"");
                return fail("call: expected COMPONENT.METHOD");
            }
            // Checked before the object is sought, so a misspelt type is reported as such.
            if (!engine::TypeRegistry::Find(type)) return fail("call: no component type \"" + type + "\"");
            std::string error;
            GameObject* g = engine::FindObjectByPath(w[1], error);
            if (!g) return fail("call: " + error);
            target = g->GetComponentByTypeName(type);
            if (!target) return fail("call: \"" + w[1] + "\" has no " + type);
            argAt = 3;
        }
        const auto* m = target->type().methods.Find(method);
        if (!m) return fail("call: " + type + " has no method " + method);
        engine::Value arg;
        if (w.size() > argAt) arg = engine::ParseValue(w[argAt]);
        if (!m->call(*target, arg)) return fail("call: " + type + "." + method + " cannot take " + w[argAt]);
        return true;
    }
    if (const auto* cmd = engine::ScriptHooks::FindCommand(c)) {
        // The script's hands stand for a person's: they keep the game from going idle.
        if (IsPersonsInput(c)) engine::Engine::Current().GetService<engine::DeviceInput>().NoteUse();
        std::vector<std::string> args(w.begin() + 1, w.end());
        engine::CommandResult r = (*cmd)(args);
        if (!r.ok) return fail(r.error);
        // Set on success only; after a failure the next line runs in the same Tick.
        waitFrames_ = r.waitFrames;
        return true;
    }
    // Reached by names such as tap that CheckBuiltin accepts by word count though no module
    // registered them.
    return fail(c + ": not available in this build");
}

std::string MemoryLine() {
    // Heap in use (small blocks plus mapped large ones) beside the resident size: a leak grows both,
    // while freed memory the allocator keeps for reuse shows only in the resident size.
    const struct mallinfo2 heap = mallinfo2();
    // mallinfo2 counts bytes; dividing by 1024 rounds down, so 1535 bytes show as 1.
    return "{\"memory\":{\"frame\":" + std::to_string(engine::Time::frameCount) +
           ",\"residentKB\":" + std::to_string(ResidentKilobytes()) +
           ",\"heapKB\":" + std::to_string((heap.uordblks + heap.hblkhd) / 1024) +
           ",\"arenaKB\":" + std::to_string(heap.arena / 1024) + ",\"mappedKB\":" + std::to_string(heap.hblkhd / 1024) +
           ",\"freeKB\":" + std::to_string(heap.fordblks / 1024) + ",\"topKB\":" + std::to_string(heap.keepcost / 1024) + "}}";
}

std::string DumpState() {
    OJson j;
    auto& e = engine::Engine::Current();
    j["scene"] = e.scenes().activeScene() ? e.scenes().activeScene()->name() : "";
    j["timeScale"] = engine::Time::timeScale;
    // Sections are built at this moment and keep their order in the text; one named like an
    // earlier key replaces its value.
    for (auto& [name, section] : engine::ScriptHooks::dumpSections()) j[name] = section();
    return j.dump();
}

// A float stored directly would widen to double and print 0.1f as 0.10000000149011612, so each
// component goes through ShortestFloat first.
static OJson Vec(const engine::Vector3& v) {
    return OJson::array({engine::ShortestFloat(v.x), engine::ShortestFloat(v.y), engine::ShortestFloat(v.z)});
}

std::optional<std::string> DumpObject(const std::string& path, std::string& error) {
    GameObject* g = engine::FindObjectByPath(path, error);
    if (!g) return std::nullopt;
    // Read only: nothing here may change what it reports (no lazy set-up, no services made).
    const GameObject& obj = *g;
    OJson j;
    j["path"] = engine::ObjectPath(obj);
    j["active"] = obj.activeInHierarchy();
    j["activeSelf"] = obj.activeSelf();
    j["position"] = Vec(obj.transform().position());
    j["localEulerAngles"] = Vec(obj.transform().localEulerAngles());
    j["tag"] = obj.tag();
    j["layer"] = obj.layer;
    // Authored fields as a scene file writes them; what the game does with them at run time is in
    // the module sections after this (text, image, button, animator).
    OJson comps = OJson::array();
    for (auto& c : obj.components()) {
        // The transform's values are already given above, and components waiting to be destroyed
        // are left out.
        if (c.get() == &obj.transform() || c->destroyRequested()) continue;
        OJson cj;
        cj["type"] = c->type().name;
        cj["enabled"] = c->enabled();
        // A type without writeFields still appears, with its name and enabled flag.
        if (c->type().writeFields) {
            engine::FieldWriter w(cj);
            c->type().writeFields(c.get(), w);
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    engine::ScriptHooks::Describe(obj, j);
    return j.dump();
}

std::vector<std::string> DumpTree() {
    std::vector<std::string> lines;
    for (engine::Scene* s : engine::Engine::Current().scenes().loaded()) {
        // Depth first from each root, so children follow their parent.
        std::vector<GameObject*> stack;
        auto roots = s->rootObjects();
        // Pushed in reverse because the stack pops the last first: roots A and B, with A1 and A2
        // under A, come out as A, A1, A2, B.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            OJson j;
            j["path"] = engine::ObjectPath(*g);
            j["active"] = g->activeInHierarchy();
            j["tag"] = g->tag();
            j["layer"] = g->layer;
            OJson comps = OJson::array();
            // Unlike DumpObject, this lists the transform and components waiting to be destroyed;
            // an empty type name is written as Transform.
            for (auto& c : g->components()) comps.push_back(c->type().name.empty() ? "Transform" : c->type().name);
            j["components"] = comps;
            engine::ScriptHooks::Describe(*g, j);
            lines.push_back(j.dump());
            auto& ch = g->transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    return lines;
}

}  // namespace app
