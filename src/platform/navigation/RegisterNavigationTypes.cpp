#include "platform/navigation/RegisterNavigationTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"

namespace engine {

void RegisterNavigationTypes() {
    TypeRegistry::RegisterComponent<NavMeshSource>();
    TypeRegistry::RegisterComponent<NavMeshAgent>();
}

}  // namespace engine
