/*
 * Holds what an agent wants and passes it to the scene's Detour crowd, which does the walking. A
 * new destination is snapped to the mesh and only flagged here, so the path request comes later,
 * while Warp, ResetPath and SetNextPosition act on the crowd at once. The getters read the crowd's
 * own record of the agent through crowdIndex_, so isOnNavMesh has to hold before they touch it.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"

namespace engine {

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!Mathf::IsFinite(target) || !isOnNavMesh()) return false;
    Vector3 snapped;
    unsigned ref = 0;
    // Snapping comes before any field is written, so a failure leaves the current destination and
    // path as they were.
    if (!service_->SnapDestination(target, snapped, ref)) return false;
    if (arrived_ && hasTarget_ && ref == targetRef_ && snapped == target_) {
        // There already (a chase naming a player who stands still): staying put needs no new path.
        destination_ = target;
        return true;
    }
    destination_ = target;
    target_ = snapped;
    targetRef_ = ref;
    hasTarget_ = true;
    targetDirty_ = true;
    arrived_ = false;
    // As the crow flies from the agent's own mesh position until the crowd has the path.
    remaining_ = glm::distance(nextPosition(), snapped);
    return true;
}

// Needs a crowd but not a place on the mesh, so it can also bring back an agent that isOnNavMesh
// rejects.
bool NavMeshAgent::Warp(const Vector3& position) {
    if (!Mathf::IsFinite(position) || !service_ || !service_->crowd_) return false;
    Vector3 snapped;
    unsigned ref = 0;
    if (!service_->SnapDestination(position, snapped, ref)) return false;
    if (crowdIndex_ >= 0) service_->crowd_->removeAgent(crowdIndex_);
    // A negative index reads as "not in the crowd", so nothing uses the freed slot if placing the
    // agent again fails.
    crowdIndex_ = -1;
    hasTarget_ = targetDirty_ = targetDeferred_ = arrived_ = false;
    velocity_ = Vector3(0.f);
    transform().SetPosition(snapped);
    service_->PlaceInCrowd(*this);
    return isOnNavMesh();
}

void NavMeshAgent::ResetPath() {
    hasTarget_ = targetDirty_ = targetDeferred_ = arrived_ = false;
    remaining_ = 0.f;
    if (isOnNavMesh() && !stoppedApplied_) service_->crowd_->resetMoveTarget(crowdIndex_);
}

// A dirty target counts as pending even before the crowd knows of it; otherwise a caller asking
// right after SetDestination would take the old path's state for the new one.
bool NavMeshAgent::pathPending() const {
    if (!hasTarget_ || arrived_) return false;
    if (targetDirty_) return true;
    if (!isOnNavMesh()) return false;
    const unsigned char s = service_->crowd_->getAgent(crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (!isOnNavMesh()) return Vector3(0.f);
    const float* v = service_->crowd_->getAgent(crowdIndex_)->dvel;
    return Vector3(v[0], v[1], v[2]);
}

Vector3 NavMeshAgent::nextPosition() const {
    if (!isOnNavMesh()) return transform().position();
    const float* p = service_->crowd_->getAgent(crowdIndex_)->npos;
    return Vector3(p[0], p[1], p[2]);
}

void NavMeshAgent::SetNextPosition(const Vector3& position) {
    if (!Mathf::IsFinite(position) || !isOnNavMesh()) return;
    dtCrowd& crowd = *service_->crowd_;
    dtCrowdAgent* a = crowd.getEditableAgent(crowdIndex_);
    if (!service_->query_) return;
    a->corridor.movePosition(&position.x, service_->query_, crowd.getFilter(a->params.queryFilterType));
    // The corridor stops at mesh edges, so the agent takes the position it reached, not the one
    // asked for.
    dtVcopy(a->npos, a->corridor.getPos());
    if (updatePosition) {
        Transform& t = transform();
        t.SetPosition(Vector3(a->npos[0], a->npos[1], a->npos[2]));
        writtenPosition_ = t.position();
        // Read after SetPosition so that the stored version includes this write.
        writtenVersion_ = t.version();
    }
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!service_ || !service_->crowd_ || crowdIndex_ < 0) return false;
    // Detour has a separate state for crossing an off-mesh connection, so this is false during one
    // and SetDestination refuses.
    return service_->crowd_->getAgent(crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavMeshAgent::OnReuse() {
    // Out of the crowd while pooled; what it remembers of its last walk goes, as for a new agent.
    destination_ = target_ = Vector3(0.f);
    targetRef_ = 0;
    hasTarget_ = targetDirty_ = targetDeferred_ = arrived_ = stoppedApplied_ = warnedOffMesh_ = false;
    // Infinity equals no finite target, so the last walk's target cannot pass for the next one.
    seenTarget_ = Vector3(INFINITY);
    remaining_ = sinceFullRequest_ = 0.f;
    velocity_ = Vector3(0.f);
    writtenVersion_ = ~0ull;
    writtenPosition_ = Vector3(0.f);
}

void NavMeshAgent::OnEnable() { scene().GetService<NavMesh>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (service_) service_->RemoveAgent(*this);
}

void NavMeshAgent::OnDestroy() {
    if (service_) service_->RemoveAgent(*this);
}

}  // namespace engine
