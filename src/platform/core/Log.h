// The developer log: three levels, written to standard error, to player.log in the data directory
// and to any sinks a test installs. Lines read "[info] TEXT", "[warning] TEXT", "[error] TEXT".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Adds a sink and returns its handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);
    // Appends every line to this file from now on (player.log); an empty path closes it.
    static void OpenFile(const std::string& path);
    // Standard error output can be silenced (tests that expect noise); sinks still receive lines.
    static void SetStderr(bool on);

    static const char* Prefix(LogLevel level);  // "[info] " and so on
};

}  // namespace engine
