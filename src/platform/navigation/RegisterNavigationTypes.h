// Registers the navigation components (NavMeshSource, NavMeshAgent) with the content loader, once
// at start-up.
#pragma once

namespace engine {
void RegisterNavigationTypes();
}
