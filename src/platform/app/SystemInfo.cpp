/*
 * Gathers processor, memory and model facts once, in the constructor of the SystemInfo service,
 * and serves them from its fields afterwards. Names come from Linux system files, cut out by the
 * small text helpers; text that is missing or blank becomes "Unknown". The graphics fields keep
 * their defaults until SetGraphicsDevice replaces them.
 */
#include "platform/app/SystemInfo.h"

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/io/File.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The back also loses line ends, since text read from system files usually closes with a
    // newline.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The value of the first "key : value" line whose key is `key`.
std::string_view Field(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        auto end = text.find('\n');
        // On a last line without a newline, end is npos and substr takes all that remains.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto colon = line.find(':');
        // The whole trimmed key must match, so "model" does not find "model name". Only the first
        // colon splits, so a value may hold colons itself.
        if (colon != std::string_view::npos && Trim(line.substr(0, colon)) == key)
            return Trim(line.substr(colon + 1));
    }
    return {};
}

}  // namespace

SystemInfo::SystemInfo() {
    processorCount_ = SDL_GetCPUCount();
    systemMemorySize_ = SDL_GetSystemRAM();
    processorType_ = ProcessorNameFromCpuInfo(File::ReadText("/proc/cpuinfo").value_or(""));
    if (processorType_.empty()) processorType_ = "Unknown";
    // Trim returns a view into the text just read, so it is copied into a string before that text
    // goes away.
    deviceModel_ = std::string(Trim(File::ReadText("/sys/class/dmi/id/product_name").value_or("")));
    if (deviceModel_.empty()) deviceModel_ = "Unknown";
}

std::string SystemInfo::ProcessorNameFromCpuInfo(std::string_view cpuinfo) {
    // The order of this list decides, not the order in the file: with both "Processor" and
    // "Hardware" filled in, "Hardware" wins. A key with an empty value passes the turn to the next
    // one.
    for (std::string_view key : {"model name", "Hardware", "Processor", "cpu model"})
        if (auto v = Field(cpuinfo, key); !v.empty()) return std::string(v);
    return {};
}

SystemInfo& SystemInfo::state() { return Engine::Current().GetService<SystemInfo>(); }

const std::string& SystemInfo::processorType() { return state().processorType_; }
int SystemInfo::processorCount() { return state().processorCount_; }
int SystemInfo::systemMemorySize() { return state().systemMemorySize_; }
const std::string& SystemInfo::graphicsDeviceName() { return state().graphicsDeviceName_; }
int SystemInfo::graphicsMemorySize() { return state().graphicsMemorySize_; }
const std::string& SystemInfo::deviceModel() { return state().deviceModel_; }

void SystemInfo::SetGraphicsDevice(std::string name, int memoryMB) {
    auto& s = state();
    s.graphicsDeviceName_ = std::move(name);
    s.graphicsMemorySize_ = memoryMB < 0 ? 0 : memoryMB;
}

}  // namespace engine
