// Shared set-up of the fuzz targets: one headless engine for the whole fuzzing run, with every
// component type registered, a scratch content folder and a scratch data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace fuzzkit {

// The engine (made on first use). Its content folder is a scratch folder holding the game's
// content/input bindings and physics layers, so scenes written there load like real ones.
engine::Engine& Engine();
std::string ContentDir();
std::string DataDir();
// Writes the bytes to a file (replacing it) and returns its full path.
std::string WriteFile(const std::string& fullPath, const uint8_t* data, size_t size);
std::string Text(const uint8_t* data, size_t size);

}  // namespace fuzzkit
