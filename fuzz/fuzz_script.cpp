// The headless script reader: any text is read or refused with a line number.
#include "FuzzKit.h"
#include "ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Engine();
    app::ScriptRunner runner;
    std::string error;
    runner.LoadText(fuzzkit::Text(data, size), error);
    return 0;
}
