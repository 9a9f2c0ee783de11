#include "platform/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshGeometryProviders.h"

namespace engine {
namespace {

constexpr int kQueryNodes = 16384;        // search nodes of path queries; enough to cross a large level
constexpr int kMaxPathPolys = 4096;       // polygons of one path query result
constexpr int kFirstCrowdCapacity = 64;   // agents; the crowd doubles when it fills
constexpr float kArriveDistance = 0.05f;  // units: closer than this counts as at the destination
constexpr float kMovedDistance = 1e-3f;   // units: a transform moved further than this was moved by others
// A moving destination slides the end of the current path (cheap); a whole new path is planned
// when the slide fails or this many seconds have passed, so a path bent by a long chase straightens.
constexpr float kFullReplanSeconds = 2.f;
constexpr float kReplanSpread = 1.f;  // seconds: how far the first replans of one wave are spread

unsigned short FlagsOf(int areaMask) { return static_cast<unsigned short>(unsigned(areaMask) & 0xffffu); }

NavMesh* ActiveNavMesh() {
    if (!Engine::HasCurrent()) return nullptr;
    Scene* s = Engine::Current().scenes().activeScene();
    return s ? &s->GetService<NavMesh>() : nullptr;
}

bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

std::string Point(const Vector3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// Agent values as the crowd takes them; bad authored values become the nearest sane ones.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    auto atLeast = [](float v, float lo) { return std::isfinite(v) ? std::max(v, lo) : lo; };
    dtCrowdAgentParams p{};
    p.radius = atLeast(a.radius, 0.01f);
    p.height = atLeast(a.height, 0.01f);
    p.maxAcceleration = atLeast(a.acceleration, 0.f);
    p.maxSpeed = atLeast(a.speed, 0.f);
    p.collisionQueryRange = p.radius * 5.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const int quality = std::clamp(int(a.obstacleAvoidanceType), 0, 4);
    if (quality > 0) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(quality - 1);  // the crowd's slots 0..3
    }
    p.queryFilterType = 0;
    return p;
}

// `from` turned towards facing along the level direction `flat` by at most `maxDegrees`, the short
// way round. An upright facing (turned about the vertical only, as the crowd leaves its agents) is
// a pair (cos, sin) of half its heading, and turns by multiplying such pairs: no trigonometry but
// one sine and cosine of the turn's limit, a sixth of the general quaternion turn each agent would
// otherwise pay every frame. Tilted ones (set by others) take the general turn.
Quaternion TurnTowards(const Quaternion& from, const Vector3& flat, float maxDegrees) {
    const float fromLength = std::sqrt(from.w * from.w + from.y * from.y);
    if (from.x != 0.f || from.z != 0.f || !(fromLength > 1e-6f))
        return Quat::RotateTowards(from, Quat::LookRotation(flat), maxDegrees);
    const float fw = from.w / fromLength, fy = from.y / fromLength;
    // Half the heading of `flat` (+Z heads 0, +X a quarter turn): the halfway direction between +Z
    // and `flat`; straight behind, a half turn.
    const float len = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    float tw = 1.f + flat.z / len, ty = flat.x / len;
    const float halfway = std::sqrt(tw * tw + ty * ty);
    if (halfway > 1e-6f) tw /= halfway, ty /= halfway;
    else tw = 0.f, ty = 1.f;
    // The turn from `from` to the target, half-angled; a negative cosine is the long way round.
    float rw = fw * tw + fy * ty, ry = fw * ty - fy * tw;
    if (rw < 0.f) rw = -rw, ry = -ry, tw = -tw, ty = -ty;
    const float halfMost = 0.5f * maxDegrees * Mathf::Deg2Rad;
    if (halfMost >= 0.5f * Mathf::PI || rw >= std::cos(halfMost)) return Quaternion(tw, 0.f, ty, 0.f);
    const float c = std::cos(halfMost), s = std::copysign(std::sin(halfMost), ry);
    return Quaternion(fw * c - fy * s, 0.f, fw * s + fy * c, 0.f);
}

}  // namespace

float NavMeshPath::Length() const {
    float len = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

NavMesh::NavMesh(Scene& scene) : scene_(scene) {}

NavMesh::~NavMesh() {
    Drop();
    for (NavMeshAgent* a : agents_) a->service_ = nullptr;
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit) {
    NavMesh* m = ActiveNavMesh();
    if (!m) {
        hit = NavMeshHit{};
        return false;
    }
    return m->Sample(point, maxDistance, areaMask, hit);
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    NavMesh* m = ActiveNavMesh();
    if (!m) {
        path.status = NavMeshPathStatus::PathInvalid;
        path.corners.clear();
        return false;
    }
    return m->FindPath(from, to, areaMask, path);
}

int NavMesh::tileCount() const {
    if (!mesh_) return 0;
    const dtNavMesh& m = *mesh_;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++n;
    return n;
}

int NavMesh::polygonCount() const {
    if (!mesh_) return 0;
    const dtNavMesh& m = *mesh_;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

void NavMesh::EnsureBuilt() {
    if (origin_ != Origin::NotBuilt || building_) return;
    building_ = true;
    Load();
    building_ = false;
    for (NavMeshAgent* a : agents_) PlaceInCrowd(*a);
}

void NavMesh::Rebuild() {
    for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
    Drop();
    origin_ = Origin::NotBuilt;
    EnsureBuilt();
}

void NavMesh::Load() {
    const std::string where = "Scene \"" + scene_.name() + "\"";
    static const nlohmann::json none;
    const nlohmann::json& all = scene_.settings();
    const nlohmann::json& nav = all.is_object() && all.contains("navigation") ? all["navigation"] : none;
    settings_ = NavMeshSettings::FromJson(nav, where);

    NavMeshGeometry geometry;
    NavMeshGeometryProviders::Collect(scene_, geometry);
    if (const int bad = geometry.RemoveInvalidTriangles())
        Log::Warning(where + ": " + std::to_string(bad) + " nav-mesh triangles with bad corners left out");
    if (geometry.empty()) {
        origin_ = Origin::Empty;
        return;
    }

    const std::string key = NavMeshCache::Key(geometry, settings_);
    const std::string dataDir = Engine::HasCurrent() ? Engine::Current().config().dataDir : std::string();
    cachePath_ = dataDir.empty() ? std::string() : NavMeshCache::PathFor(dataDir, scene_.name());
    if (!cachePath_.empty()) {
        std::string problem;
        if (auto data = NavMeshCache::Load(cachePath_, key, problem)) {
            mesh_ = NavMeshBuilder::CreateMesh(*data);
            if (!mesh_) problem = "tiles refused by Detour";
        }
        if (!problem.empty()) Log::Warning("Nav-mesh cache " + cachePath_ + ": " + problem + "; rebuilding");
        if (mesh_) origin_ = Origin::Cache;
    }
    if (!mesh_) {
        std::vector<std::string> failures;
        NavMeshData data = NavMeshBuilder::Build(geometry, settings_, &failures);
        for (const auto& f : failures) Log::Warning(where + ": nav-mesh " + f);
        if (data.params.maxTiles == 0) {  // refused as a whole; the reason is logged above
            origin_ = Origin::Empty;
            return;
        }
        mesh_ = NavMeshBuilder::CreateMesh(data);
        if (!mesh_) {
            Log::Error(where + ": Detour refused the built nav-mesh; the scene has none");
            origin_ = Origin::Empty;
            return;
        }
        origin_ = Origin::Built;
        std::string problem;
        if (!cachePath_.empty() && !NavMeshCache::Save(cachePath_, key, data, problem))
            Log::Warning("Nav-mesh cache: " + problem);
    }
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_.get(), kQueryNodes);
    MakeCrowd(std::max(kFirstCrowdCapacity, int(agents_.size()) * 2));
}

void NavMesh::Drop() {
    lastSnap_ = Snap{};
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    crowdCapacity_ = 0;
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    mesh_.reset();
}

void NavMesh::MakeCrowd(int capacity) {
    crowd_ = dtAllocCrowd();
    crowdCapacity_ = capacity;
    // The largest radius sets the crowd's grid and how far off the mesh an agent may be placed.
    crowd_->init(capacity, std::max(settings_.agentRadius, 1.f), mesh_.get());
    // Velocity sampling per avoidance quality, low to high: divisions, rings and depth of Detour's
    // adaptive sampling (11, 22, 45 and 66 samples per agent and frame).
    const unsigned char sampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams oa = *crowd_->getObstacleAvoidanceParams(0);
        oa.velBias = 0.5f;
        oa.adaptiveDivs = sampling[i][0];
        oa.adaptiveRings = sampling[i][1];
        oa.adaptiveDepth = sampling[i][2];
        crowd_->setObstacleAvoidanceParams(i, &oa);
    }
}

void NavMesh::AddAgent(NavMeshAgent& agent) {
    if (agent.service_ == this) return;
    agent.service_ = this;
    agent.crowdIndex_ = -1;
    agents_.push_back(&agent);
    EnsureBuilt();
    PlaceInCrowd(agent);
}

void NavMesh::RemoveAgent(NavMeshAgent& agent) {
    if (agent.service_ != this) return;
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.service_ = nullptr;
    agent.hasTarget_ = agent.targetDirty_ = agent.targetDeferred_ = agent.arrived_ = false;
    agent.velocity_ = Vector3(0.f);
    agents_.erase(std::find(agents_.begin(), agents_.end(), &agent));
}

void NavMesh::PlaceInCrowd(NavMeshAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ >= 0) return;
    // dtCrowd has a fixed number of slots: move everyone to a crowd twice the size when it is full.
    int used = 0;
    for (NavMeshAgent* a : agents_) used += a->crowdIndex_ >= 0;
    if (used >= crowdCapacity_) {
        const int capacity = crowdCapacity_ * 2;
        for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
        dtFreeCrowd(crowd_);
        MakeCrowd(capacity);
        for (NavMeshAgent* a : agents_)
            if (a != &agent) PlaceInCrowd(*a);
    }
    Transform& t = agent.transform();
    const dtCrowdAgentParams p = ParamsOf(agent);
    const Vector3 pos = t.position();
    agent.crowdIndex_ = crowd_->addAgent(&pos.x, &p);
    agent.RememberApplied();
    agent.stoppedApplied_ = false;
    agent.targetDirty_ = agent.hasTarget_ && !agent.arrived_;
    agent.targetDeferred_ = false;
    const dtCrowdAgent* ca = agent.crowdIndex_ >= 0 ? crowd_->getAgent(agent.crowdIndex_) : nullptr;
    if (!ca || ca->state != DT_CROWDAGENT_STATE_WALKING) {
        if (!agent.warnedOffMesh_)
            Log::Warning("NavMeshAgent on \"" + agent.gameObject().name + "\": no nav-mesh near " + Point(pos));
        agent.warnedOffMesh_ = true;
    } else {
        t.SetPosition(Vector3(ca->npos[0], ca->npos[1], ca->npos[2]));
    }
    agent.writtenPosition_ = t.position();
    agent.writtenVersion_ = t.version();
}

void NavMesh::ApplyParams(NavMeshAgent& agent) {
    if (agent.appliedSpeed_ == agent.speed && agent.appliedAcceleration_ == agent.acceleration &&
        agent.appliedRadius_ == agent.radius && agent.appliedHeight_ == agent.height &&
        agent.appliedAvoidance_ == agent.obstacleAvoidanceType)
        return;
    const dtCrowdAgentParams p = ParamsOf(agent);
    crowd_->updateAgentParameters(agent.crowdIndex_, &p);
    agent.RememberApplied();
}

void NavMesh::ApplyDestination(NavMeshAgent& agent) {
    dtCrowdAgent* a = crowd_->getEditableAgent(agent.crowdIndex_);
    if (a->state != DT_CROWDAGENT_STATE_WALKING) return;
    // A path being planned is left to finish; the newer destination follows once it is there.
    if (IsPending(a->targetState)) return;
    agent.targetDirty_ = agent.targetDeferred_ = false;
    const bool replanDue = agent.sinceFullRequest_ >= kFullReplanSeconds;
    const bool moving = agent.target_ != agent.seenTarget_;
    agent.seenTarget_ = agent.target_;
    // The end of the crowd's path may lie this far from the destination (units).
    const float tolerance = a->params.radius * 0.5f;
    const auto near = [&](const float* p) {
        return dtVdist2DSqr(p, &agent.target_.x) <= tolerance * tolerance &&
               std::fabs(p[1] - agent.target_.y) <= settings_.agentHeight;
    };
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID && !replanDue && a->targetRef == agent.targetRef_) {
        // Given the point the crowd already walks to (a chase whose target stands still): nothing to slide.
        if (a->targetPos[0] == agent.target_.x && a->targetPos[1] == agent.target_.y &&
            a->targetPos[2] == agent.target_.z)
            return;
        // A destination on the move (the player, chased by a wave) that is still on the polygon the
        // path ends on and within the tolerance of its end is handed over once it has moved
        // further, changed polygon or come to rest; a slide per agent and frame is a walk over the
        // mesh surface, and a frame moves a chased player by a few hundredths of a unit.
        if (moving && near(a->targetPos)) {
            agent.targetDeferred_ = true;
            return;
        }
    }
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID && !replanDue &&
        a->corridor.moveTargetPosition(&agent.target_.x, query_, crowd_->getFilter(a->params.queryFilterType))) {
        const float* t = a->corridor.getTarget();
        if (near(t)) {
            a->targetRef = a->corridor.getLastPoly();
            dtVcopy(a->targetPos, t);
            return;
        }
    }
    crowd_->requestMoveTarget(agent.crowdIndex_, agent.targetRef_, &agent.target_.x);
    ++pathRequests_;
    // Agents given a destination in the same frame (a wave told to chase) would otherwise replan
    // in the same frame every kFullReplanSeconds: a new path started for another reason waits up
    // to a second longer, by a share fixed per crowd slot, so the replans spread over the frames.
    agent.sinceFullRequest_ = replanDue ? 0.f : -kReplanSpread * float((agent.crowdIndex_ * 37) % 64) / 64.f;
}

void NavMesh::ChooseCrowdWork(NavMeshAgent& agent) {
    dtCrowdAgent* a = crowd_->getEditableAgent(agent.crowdIndex_);
    // Detour shortens the path each frame by a ray cast towards the corner after the next one. While
    // the only corner left is the destination itself, the agent already walks straight at it and the
    // cast buys nothing; it is on again in the frame after a corner appears (the destination
    // slipped behind a building) or a new path was asked for.
    const bool straight = a->targetState == DT_CROWDAGENT_TARGET_VALID && a->ncorners == 1 &&
                          (a->cornerFlags[0] & DT_STRAIGHTPATH_END);
    if (straight) a->params.updateFlags &= ~DT_CROWD_OPTIMIZE_VIS;
    else a->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    // An agent told to stand (isStopped: a robot shooting from where it is) asks for the velocity
    // zero, so its desired speed is zero and every velocity the avoidance could sample is zero too:
    // it would spend a wave's worth of samples to find what the crowd takes anyway without it. Its
    // neighbours still see and avoid it; pushes from agents walking into it still move it.
    const bool standing = a->targetState == DT_CROWDAGENT_TARGET_VELOCITY && a->targetPos[0] == 0.f &&
                          a->targetPos[1] == 0.f && a->targetPos[2] == 0.f;
    if (standing || agent.appliedAvoidance_ == ObstacleAvoidanceType::NoObstacleAvoidance)
        a->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    else
        a->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    avoiding_ += (a->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
}

void NavMesh::AfterUpdate(float dt) {
    EnsureBuilt();
    pathRequests_ = avoiding_ = 0;
    if (!crowd_ || !(dt > 0.f)) return;
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        Transform& t = agent->transform();
        if (agent->updatePosition != agent->appliedUpdatePosition_) {
            // Switched on again: the transform goes to the agent, wherever others carried it.
            agent->appliedUpdatePosition_ = agent->updatePosition;
            agent->writtenVersion_ = t.version();
        }
        if (agent->updatePosition && t.version() != agent->writtenVersion_) {
            agent->writtenVersion_ = t.version();
            if (glm::distance(t.position(), agent->writtenPosition_) > kMovedDistance) {
                // Moved by someone else (a spawner, a script): the agent continues from there.
                // Turning it (aiming at a target) is no move.
                crowd_->removeAgent(agent->crowdIndex_);
                agent->crowdIndex_ = -1;
                PlaceInCrowd(*agent);
                if (agent->crowdIndex_ < 0) continue;
            }
        }
        ApplyParams(*agent);
        if (agent->isStopped) {
            if (!agent->stoppedApplied_) {
                const float zero[3] = {0.f, 0.f, 0.f};
                crowd_->requestMoveVelocity(agent->crowdIndex_, zero);
                agent->stoppedApplied_ = true;
            }
        } else {
            if (agent->stoppedApplied_) {
                agent->stoppedApplied_ = false;
                crowd_->resetMoveTarget(agent->crowdIndex_);
                agent->targetDirty_ = agent->hasTarget_ && !agent->arrived_;
            }
            if (agent->targetDirty_ || agent->targetDeferred_) ApplyDestination(*agent);
        }
        ChooseCrowdWork(*agent);
        agent->sinceFullRequest_ += dt;
    }
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* agent : agents_)
        if (agent->crowdIndex_ >= 0) AfterMove(*agent, dt);
}

void NavMesh::AfterMove(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* a = crowd_->getAgent(agent.crowdIndex_);
    if (a->state != DT_CROWDAGENT_STATE_WALKING) {
        agent.velocity_ = Vector3(0.f);
        return;
    }
    const Vector3 pos(a->npos[0], a->npos[1], a->npos[2]);
    agent.velocity_ = Vector3(a->vel[0], a->vel[1], a->vel[2]);
    Transform& t = agent.transform();
    const Vector3 flat(agent.velocity_.x, 0.f, agent.velocity_.z);
    const bool turn = agent.updateRotation && agent.angularSpeed > 0.f && glm::dot(flat, flat) > 1e-4f;
    const Quaternion facing = turn ? TurnTowards(t.rotation(), flat, agent.angularSpeed * dt) : t.rotation();
    if (agent.updatePosition) {
        if (turn) t.SetPositionAndRotation(pos, facing);
        else t.SetPosition(pos);
        agent.writtenPosition_ = pos;  // what we wrote; reading it back would rebuild the world matrix
    } else if (turn) {
        t.SetRotation(facing);
    }
    agent.writtenVersion_ = t.version();

    if (!agent.hasTarget_ || agent.arrived_) return;
    const bool following = a->targetState == DT_CROWDAGENT_TARGET_VALID || IsPending(a->targetState);
    if (!following || agent.targetDirty_) {
        agent.remaining_ = glm::distance(pos, agent.target_);
        return;
    }
    float remaining = 0.f;
    Vector3 prev = pos;
    for (int i = 0; i < a->ncorners; ++i) {
        const Vector3 c(a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]);
        remaining += glm::distance(prev, c);
        prev = c;
    }
    const bool endInSight = a->ncorners == 0 || (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endInSight) remaining += glm::distance(prev, agent.target_);
    agent.remaining_ = remaining;
    // Not while a small move of the destination waits: the crowd's end is not quite the destination.
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID && endInSight && !agent.targetDeferred_ &&
        a->corridor.getLastPoly() == a->targetRef && remaining <= std::max(agent.stoppingDistance, kArriveDistance)) {
        crowd_->resetMoveTarget(agent.crowdIndex_);
        agent.arrived_ = true;
    }
}

bool NavMesh::Nearest(const Vector3& p, const Vector3& halfExtents, int areaMask, Vector3& out, unsigned& ref) const {
    if (!query_) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(FlagsOf(areaMask));
    dtPolyRef found = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter, &found, nearest)) || !found)
        return false;
    out = Vector3(nearest[0], nearest[1], nearest[2]);
    ref = found;
    return true;
}

bool NavMesh::SnapDestination(const Vector3& target, Vector3& out, unsigned& ref) {
    if (!crowd_) return false;
    if (!lastSnap_.valid || lastSnap_.target != target) {
        const float* ext = crowd_->getQueryHalfExtents();
        lastSnap_.found = Nearest(target, Vector3(ext[0], ext[1], ext[2]), kAllAreas, lastSnap_.point, lastSnap_.ref);
        lastSnap_.target = target;
        lastSnap_.valid = true;
    }
    out = lastSnap_.point;
    ref = lastSnap_.ref;
    return lastSnap_.found;
}

bool NavMesh::Sample(const Vector3& point, float maxDistance, int areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    if (!Mathf::IsFinite(point) || !std::isfinite(maxDistance) || !(maxDistance > 0.f)) return false;
    EnsureBuilt();
    Vector3 nearest;
    unsigned ref = 0;
    if (!Nearest(point, Vector3(maxDistance), areaMask, nearest, ref)) return false;
    const float d = glm::distance(point, nearest);
    if (d > maxDistance) return false;
    unsigned char area = 0;
    mesh_->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = nearest;
    hit.distance = d;
    hit.mask = 1 << area;
    return true;
}

bool NavMesh::FindPath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    path.status = NavMeshPathStatus::PathInvalid;
    path.corners.clear();
    if (!Mathf::IsFinite(from) || !Mathf::IsFinite(to)) return false;
    EnsureBuilt();
    const Vector3 ext(std::max(settings_.agentRadius * 4.f, 1.f), std::max(settings_.agentHeight, 1.f),
                      std::max(settings_.agentRadius * 4.f, 1.f));
    Vector3 start, end;
    unsigned startRef = 0, endRef = 0;
    if (!Nearest(from, ext, areaMask, start, startRef) || !Nearest(to, ext, areaMask, end, endRef)) return false;

    dtQueryFilter filter;
    filter.setIncludeFlags(FlagsOf(areaMask));
    static_assert(sizeof(dtPolyRef) == sizeof(unsigned), "poly refs are kept as unsigned");
    if (pathPolys_.empty()) {
        pathPolys_.resize(kMaxPathPolys);
        pathCorners_.resize(size_t(kMaxPathPolys) * 3);
    }
    std::vector<unsigned>& polys = pathPolys_;
    int count = 0;
    const dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    const bool partial = polys[size_t(count - 1)] != endRef;
    if (partial) {
        float closest[3];
        query_->closestPointOnPoly(polys[size_t(count - 1)], &end.x, closest, nullptr);
        end = Vector3(closest[0], closest[1], closest[2]);
    }
    std::vector<float>& corners = pathCorners_;
    int ncorners = 0;
    query_->findStraightPath(&start.x, &end.x, polys.data(), count, corners.data(), nullptr, nullptr, &ncorners,
                             kMaxPathPolys);
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(corners[size_t(i) * 3], corners[size_t(i) * 3 + 1], corners[size_t(i) * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace engine
