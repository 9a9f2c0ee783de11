// Named benchmark scenarios of `ironhorn --benchmark NAME`: each builds its scene, runs frames
// headless without a frame cap and prints one JSON line of frame-time figures.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct WindowOptions;

using BenchmarkSetup = std::function<bool(engine::Engine&)>;  // builds the scene; false on failure
void RegisterBenchmark(const std::string& name, BenchmarkSetup setup);
int RunBenchmark(engine::Engine& engine, const std::string& name, float seconds);
// Builds the scenario `name` without measuring it (bench/ programs time it their own way); false
// when there is no such scenario or it cannot be built.
bool SetUpBenchmark(engine::Engine& engine, const std::string& name);
// The scenario in a window at the given size, frames unpaced (no vsync, no frame cap): after a
// warm-up, prints one JSON line with the frame rate (median of the frames' own rates, and the
// 1 % low), the frame time, and the renderer's draw calls and triangles per frame.
int RunWindowedBenchmark(engine::Engine& engine, const std::string& name, float seconds,
                         const WindowOptions& window);

}  // namespace app
