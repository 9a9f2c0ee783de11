// Facts about the device: processor, memory, graphics device, model. The processor and memory
// facts are read once when first asked for; the graphics facts are filled in by the renderer once
// it has a GL context (a headless run has none).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Service.h"

namespace engine {

class SystemInfo : public Service {
public:
    SystemInfo();

    static const std::string& processorType();
    static int processorCount();       // logical processors
    static int systemMemorySize();     // MB
    static const std::string& graphicsDeviceName();
    static int graphicsMemorySize();   // MB, 0 = unknown
    static const std::string& deviceModel();

    static void SetGraphicsDevice(std::string name, int memoryMB);

    // The processor's name from the text of /proc/cpuinfo ("model name" on x86, "Hardware" or
    // "Processor" on ARM); empty when none is given.
    static std::string ProcessorNameFromCpuInfo(std::string_view cpuinfo);

private:
    static SystemInfo& state();

    std::string processorType_;
    int processorCount_ = 1;
    int systemMemorySize_ = 0;
    std::string graphicsDeviceName_ = "None";
    int graphicsMemorySize_ = 0;
    std::string deviceModel_;
};

}  // namespace engine
