// Named benchmark scenarios of `ironhorn --benchmark NAME`: each builds its scene, runs frames
// headless without a frame cap and prints one JSON line of frame-time figures.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

using BenchmarkSetup = std::function<bool(engine::Engine&)>;  // builds the scene; false on failure
void RegisterBenchmark(const std::string& name, BenchmarkSetup setup);
int RunBenchmark(engine::Engine& engine, const std::string& name, float seconds);

}  // namespace app
