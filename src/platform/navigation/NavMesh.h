// A scene's navigation mesh: built from its nav-mesh sources with Recast (or loaded from the cache)
// the first time it is needed, at the latest in the scene's first frame; answers point and path
// queries, and moves the scene's NavMeshAgents through Detour's crowd after Update.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshGeometry.h"
#include "platform/navigation/NavMeshSettings.h"

class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class Scene;
class NavMeshAgent;

// The result of a point query. When nothing is found, `position` is +infinity on every axis: a
// point no agent accepts as a destination.
struct NavMeshHit {
    bool hit = false;
    Vector3 position{INFINITY, INFINITY, INFINITY};
    float distance = INFINITY;  // units from the queried point
    int mask = 0;               // area bit (1 << area) of the polygon found
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;  // from the start point to the end (or the nearest reachable point)
    float Length() const;
};

class NavMesh : public Service {
public:
    // Where the current mesh came from.
    enum class Origin { NotBuilt, Empty, Built, Cache };

    explicit NavMesh(Scene& scene);
    ~NavMesh() override;
    Subsystem subsystem() const override { return Subsystem::Navigation; }  // the crowd update

    // --- queries on the active scene's nav-mesh ---
    // The nearest mesh point within `maxDistance` units of `point`, on polygons whose area bit is in
    // `areaMask` (-1: every area). False, with the hit's position at infinity, when there is none.
    static bool SamplePosition(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit);
    // Fills `path` (its corner list is cleared and refilled, so a path kept by the caller stops
    // allocating once it has grown).
    static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);

    // --- the same on this scene's mesh ---
    bool Sample(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit);
    bool FindPath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);

    // Builds the mesh, or loads it from the cache when the input has not changed. Runs once; later
    // calls return at once.
    void EnsureBuilt();
    // Gathers the input again and replaces the mesh; agents are placed on the new one.
    void Rebuild();

    Origin origin() const { return origin_; }
    const NavMeshSettings& settings() const { return settings_; }
    int tileCount() const;
    int polygonCount() const;
    const std::string& cachePath() const { return cachePath_; }

    void AfterUpdate(float dt) override;

    // --- agents (NavMeshAgent's OnEnable / OnDisable) ---
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    int agentCount() const { return int(agents_.size()); }
    // Whole paths the crowd was asked to plan in the last frame: new destinations, moves of one
    // that sliding the old path's end could not follow, and the periodic straightening of chases.
    int pathRequestsLastFrame() const { return pathRequests_; }
    // Agents whose velocity the crowd chose by sampling round the others in the last frame; one
    // standing still (isStopped) needs none.
    int avoidingAgentsLastFrame() const { return avoiding_; }

private:
    friend class NavMeshAgent;
    void Load();
    void Drop();
    void MakeCrowd(int capacity);
    void PlaceInCrowd(NavMeshAgent& agent);
    void ApplyParams(NavMeshAgent& agent);
    void ApplyDestination(NavMeshAgent& agent);
    // Switches Detour's optional per-agent work on or off for the coming crowd update.
    void ChooseCrowdWork(NavMeshAgent& agent);
    void AfterMove(NavMeshAgent& agent, float dt);
    bool Nearest(const Vector3& p, const Vector3& halfExtents, int areaMask, Vector3& out, unsigned& ref) const;
    // The mesh point an agent's destination maps to. Remembers the last answer, since a chase gives
    // every agent the same point in a frame.
    bool SnapDestination(const Vector3& target, Vector3& out, unsigned& ref);

    Scene& scene_;
    NavMeshSettings settings_;
    Origin origin_ = Origin::NotBuilt;
    std::string cachePath_;
    DtNavMeshPtr mesh_;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    std::vector<NavMeshAgent*> agents_;
    // Scratch of path queries, made on the first one and kept.
    std::vector<unsigned> pathPolys_;
    std::vector<float> pathCorners_;
    bool building_ = false;
    int pathRequests_ = 0;
    int avoiding_ = 0;
    struct Snap {
        bool valid = false, found = false;
        Vector3 target{0.f}, point{0.f};
        unsigned ref = 0;
    } lastSnap_;
};

}  // namespace engine
