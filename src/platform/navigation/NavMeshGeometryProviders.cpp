/*
 * Gathers the triangles a nav-mesh is built from by handing each eligible source to the provider
 * for its geometry kind. Collect walks the scene's objects and asks Find for each source's
 * provider; Find reads the one shared table that Register writes. Box and collider providers are
 * there from the start, while any other kind stays empty until registered.
 */
#include "platform/navigation/NavMeshGeometryProviders.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/ColliderNavGeometry.h"

namespace engine {
namespace {

// Must equal the number of NavSourceGeometry values, which index the table without a bounds check.
constexpr size_t kKinds = 3;

// Built on the first call, so it is ready however early Register runs.
std::array<NavMeshGeometryProviders::Provider, kKinds>& Table() {
    static std::array<NavMeshGeometryProviders::Provider, kKinds> table = [] {
        std::array<NavMeshGeometryProviders::Provider, kKinds> t;
        t[size_t(NavSourceGeometry::Box)] = [](const NavMeshSource& s, NavMeshGeometry& out) {
            // Negative edges become zero: a size of (-2, 3, 1) gives (0, 3, 1).
            out.AddBox(s.transform().localToWorldMatrix(), s.center, glm::max(s.size, Vector3(0.f)), s.area);
        };
        t[size_t(NavSourceGeometry::Colliders)] = AppendColliderGeometry;
        return t;
    }();
    return table;
}

// While a scene file is being woken, objects later in the file are not active in the hierarchy
// yet; their own flags already say whether they will be.
bool ActiveSelfUpTheTree(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

}  // namespace

void NavMeshGeometryProviders::Register(NavSourceGeometry kind, Provider provider) {
    // Replaces any provider the kind already had, built-in ones included.
    Table()[size_t(kind)] = std::move(provider);
}

const NavMeshGeometryProviders::Provider* NavMeshGeometryProviders::Find(NavSourceGeometry kind) {
    auto& p = Table()[size_t(kind)];
    return p ? &p : nullptr;
}

void NavMeshGeometryProviders::Collect(Scene& scene, NavMeshGeometry& out) {
    std::vector<NavMeshSource*> sources;
    for (GameObject* g : scene.objects()) {
        if (g->destroyRequested() || !ActiveSelfUpTheTree(*g)) continue;
        sources.clear();
        g->GetComponents(sources);
        for (NavMeshSource* s : sources) {
            if (!s->enabled()) continue;
            if (const Provider* p = Find(s->geometry)) (*p)(*s, out);
            else
                Log::Warning("NavMeshSource on \"" + g->name + "\": no provider for " +
                             std::string(EnumName(s->geometry)) + " geometry; left out of the nav-mesh");
        }
    }
}

}  // namespace engine
