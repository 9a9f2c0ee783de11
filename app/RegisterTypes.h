// Registers every module's component types and asset loaders with the engine, once at start-up.
#pragma once

namespace app {
void RegisterAllTypes();
}
