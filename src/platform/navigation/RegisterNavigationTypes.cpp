#include "platform/navigation/RegisterNavigationTypes.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"

namespace engine {

void RegisterNavigationTypes() {
    TypeRegistry::RegisterComponent<NavMeshSource>();
    TypeRegistry::RegisterComponent<NavMeshAgent>();
    // `dump PATH` and `tree` tell whether an agent stands on the nav-mesh, for scripted runs.
    ScriptHooks::RegisterDescriber([](const GameObject& g, nlohmann::ordered_json& out) {
        const NavMeshAgent* a = g.GetComponent<NavMeshAgent>();
        if (!a) return;
        nlohmann::ordered_json j;
        j["isOnNavMesh"] = a->isOnNavMesh();
        out["navMeshAgent"] = std::move(j);
    });
}

}  // namespace engine
