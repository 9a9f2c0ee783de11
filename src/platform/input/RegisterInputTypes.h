// Registers the on-screen controls for content and the script commands `axis`, `press`, `release`
// and `key` of the headless runner. Called once at start-up.
#pragma once

namespace engine {
void RegisterInputTypes();
}
