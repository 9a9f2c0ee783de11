/*
 * Sends each log line to standard error, an optional file and the installed sinks, in that order.
 * Info, Warning and Error all go through Write, which reads the one shared LogState that the setup
 * calls change.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace engine {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    // Handles count up and are not reused, so removing an old one cannot hit a newer sink.
    int next = 1;
    std::ofstream file;
    bool toStderr = true;
};
LogState& state() {
    // Built on first use, so logging works even from another file's static initialisers.
    static LogState s;
    return s;
}
}  // namespace

const char* Log::Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.toStderr) {
        // The explicit length is needed because a string_view need not end in a null.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        // Flushed per line so that the last messages survive a crash.
        s.file.flush();
    }
    // A sink may remove itself while it runs; walk a copy of the handles.
    if (!s.sinks.empty()) {
        auto sinks = s.sinks;
        for (auto& [h, sink] : sinks) sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    auto& s = state();
    int h = s.next++;
    s.sinks[h] = std::move(sink);
    return h;
}
void Log::RemoveSink(int handle) { state().sinks.erase(handle); }

void Log::OpenFile(const std::string& path) {
    auto& s = state();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}
void Log::SetStderr(bool on) { state().toStderr = on; }

}  // namespace engine
