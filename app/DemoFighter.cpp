#include "DemoFighter.h"

#include "DemoGeometry.h"
#include "DemoTap.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyHealthManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/Physics.h"
#include "platform/input/CameraLook.h"
#include "player/HealthManager.h"
#include "player/PlayerController.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"
#include "player/Transformation.h"

using namespace engine;

namespace app {
namespace {

// A wave enemy that can still be fought: alive, in play, not a car of the street traffic.
const EnemyHealthManager* LiveEnemy(const GameObject& g) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return nullptr;
    const auto* h = g.GetComponent<EnemyHealthManager>();
    return h && !h->dead && !h->TrafficCar ? h : nullptr;
}

}  // namespace

DemoFighter::DemoFighter() {
    // Room for every enemy and pickup of a busy level and for the longest path across the city,
    // so that the lists do not grow in the middle of a fight.
    found_.reserve(kKeptObjects);
    path_.corners.reserve(kKeptCorners);
}

void DemoFighter::Reset() {
    ReleaseAll();
    forms_.reset();
    target_.reset();
    pathAt_ = -1e9;
    stuckSince_ = 0.0;
    punches_ = jumps_ = shots_ = 0;
    nextShotAt_ = lastOnTarget_ = 0.0;
    walkCloserUntil_ = modeSwitchAt_ = -1.0;
    aimedAt_.reset();
    aimButton_.reset();
    fetching_.reset();
    unreachable_.reset();
}

void DemoFighter::ReleaseAll() {
    if (!Engine::HasCurrent()) return;
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    input.SetAxis("Horizontal", 0.f);
    input.SetAxis("Vertical", 0.f);
    HoldFire(false);
    if (jumpHeld_) input.Release("Jump");
    jumpHeld_ = false;
    ReleaseLook();
}

void DemoFighter::ReleaseLook() {
    InputLayer& touch = LayerOf(InputLayerId::Touch);
    touch.SetAxis("Mouse X", 0.f);
    touch.SetAxis("Mouse Y", 0.f);
}

bool DemoFighter::OffAim(double now) {
    GameObject* robot = forms_ ? forms_->currentPlayer.get() : nullptr;
    const auto* pc = robot ? robot->GetComponent<PlayerController>() : nullptr;
    if (!pc || !pc->shootingMode) return true;
    ToggleAimMode(now);
    SetStick(Vec3::Zero(), 0.f);
    return false;
}

bool DemoFighter::InSight(const Vector3& robotAt, const GameObject& target) const {
    // What a person sees over the robot's shoulder: is a wall between its head and the enemy?
    const Vector3 eye = robotAt + Vector3(0, kEyeHeight, 0);
    const Vector3 to = target.transform().position() + Vector3(0, 1.f, 0) - eye;
    const float length = glm::length(to);
    if (length < 1.f) return true;
    RaycastHit hit;
    return !Physics::Raycast(eye, to / length, hit, length - 1.f, kWallLayers, QueryTriggerInteraction::Ignore);
}

bool DemoFighter::ToggleAimMode(double now) {
    if (now < modeSwitchAt_) return false;
    modeSwitchAt_ = now + kModeSwitchGap;
    // The on-screen button, looked up once per level and tapped as the script's `click` taps it.
    if (!aimButton_) aimButton_ = FindButton(kAimButtonPath);
    GameObject* button = aimButton_.get();
    if (!button) return false;
    HoldFire(false);
    ReleaseLook();
    return TapButton(*button);
}

void DemoFighter::Shoot(const GameObject& robot, GameObject& target, double now) {
    const auto* pc = robot.GetComponent<PlayerController>();
    const Transform* rig = pc ? pc->mainCam.get() : nullptr;
    const auto* look = rig ? rig->gameObject().GetComponent<CameraLook>() : nullptr;
    if (!look) return;
    SetStick(Vec3::Zero(), 0.f);
    // Aim at the middle of the body, about a metre above its feet.
    const Vector3 d = target.transform().position() + Vector3(0, 1.f, 0) - rig->position();
    const float wantYaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    const float wantPitch = std::atan2(-d.y, glm::length(Flat(d))) * Mathf::Rad2Deg;  // down is positive
    const Vector3 f = rig->forward();
    const float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    const float pitch = std::asin(std::clamp(-f.y, -1.f, 1.f)) * Mathf::Rad2Deg;
    // The look axes add to the view's requested angles, which run ahead of the smoothed view by
    // (target - shown): asking from the request lands on the wanted angle without overshooting.
    const float yawAsked = yaw + (look->targetYaw() - look->yaw());
    const float pitchAsked = pitch + (look->targetPitch() - look->pitch());
    const float yawStep = Mathf::DeltaAngle(yawAsked, wantYaw);
    const float pitchStep = wantPitch - pitchAsked;
    InputLayer& touch = LayerOf(InputLayerId::Touch);
    touch.SetAxis("Mouse X", look->turnRateX > 0.f ? std::clamp(yawStep / look->turnRateX, -4.f, 4.f) : 0.f);
    touch.SetAxis("Mouse Y", look->turnRateY > 0.f ? std::clamp(-pitchStep / look->turnRateY, -4.f, 4.f) : 0.f);

    // The crosshair is on the target when the aim ray's last hit is it (the crosshair turns red).
    const bool onTarget = pc->Target.get() == &target && std::fabs(Mathf::DeltaAngle(yaw, wantYaw)) < kAimTolerance;
    if (onTarget) lastOnTarget_ = now;
    if (fireHeld_) {
        HoldFire(false);  // one press per shot: the gun fires on the press
    } else if (onTarget && now >= nextShotAt_) {
        HoldFire(true);
        ++shots_;
        nextShotAt_ = now + kShotPeriod;
    }
    if (now - lastOnTarget_ > kNoShotSeconds) walkCloserUntil_ = now + kWalkCloserSeconds;
}

void DemoFighter::HoldFire(bool held) {
    if (held == fireHeld_) return;
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    if (held) {
        input.Press("FireBullets");
    } else {
        input.Release("FireBullets");
    }
    fireHeld_ = held;
}

void DemoFighter::TapJump() {
    if (jumpHeld_) return;  // the release comes first, in the next tick
    LayerOf(InputLayerId::Virtual).Press("Jump");
    jumpHeld_ = true;
    ++jumps_;
}

float DemoFighter::Remoteness(const Vector3& from, const GameObject& enemy, const EnemyHealthManager& health) const {
    // Heavies fire seeking rockets from far off: they count as half as far as they stand. An enemy
    // behind a wall cannot be shot, and counts as further than it stands.
    return FlatDistance(from, enemy.transform().position()) * (health.TotalHealth >= kHeavyHealth ? 0.5f : 1.f) *
           (InSight(from, enemy) ? 1.f : kHiddenFactor);
}

GameObject* DemoFighter::PickTarget(const Vector3& from) {
    Scene* scene = Engine::Current().scenes().activeScene();
    if (!scene) return nullptr;
    found_.clear();
    scene->FindGameObjectsWithTag("Enemy", found_);
    scene->FindGameObjectsWithTag("EnemyCar", found_);
    GameObject* nearest = nullptr;
    float best = INFINITY;
    for (GameObject* g : found_) {
        const EnemyHealthManager* h = LiveEnemy(*g);
        if (!h) continue;
        float d = Remoteness(from, *g, *h);
        if (d < best) {
            best = d;
            nearest = g;
        }
    }
    // Keep chasing the current enemy unless another is clearly nearer: switching on every small
    // change of distance would turn the robot back and forth between two of them.
    if (GameObject* current = target_.get(); current && nearest != current)
        if (const EnemyHealthManager* h = LiveEnemy(*current))
            if (best > Remoteness(from, *current, *h) * kSwitchRatio) nearest = current;
    return nearest;
}

GameObject* DemoFighter::PickPickup(const Vector3& from, bool hurt) {
    Scene* scene = Engine::Current().scenes().activeScene();
    if (!scene) return nullptr;
    found_.clear();
    // Health first when hurt; coins pay 50 each at the end of the level.
    if (hurt) scene->FindGameObjectsWithTag("HealthPack", found_);
    if (found_.empty()) scene->FindGameObjectsWithTag("Coin", found_);
    GameObject* nearest = nullptr;
    float best = kPickupRange;
    for (GameObject* g : found_) {
        if (!g->activeInHierarchy() || g->destroyRequested() || g == unreachable_.get()) continue;
        float d = FlatDistance(from, g->transform().position());
        if (d < best) {
            best = d;
            nearest = g;
        }
    }
    return nearest;
}

Vector3 DemoFighter::Steer(const Vector3& from, const Vector3& goal, double now) {
    // A new path when the goal has moved more than a few metres or the last one is old.
    if (now - pathAt_ >= kPathRefresh || FlatDistance(pathGoal_, goal) > 3.f) {
        pathAt_ = now;
        pathGoal_ = goal;
        if (!NavMesh::CalculatePath(from, goal, -1, path_)) path_.corners.clear();
    }
    for (const Vector3& c : path_.corners)
        if (FlatDistance(from, c) > kCornerReached) return Vec3::Normalized(Flat(c - from));
    return Vec3::Normalized(Flat(goal - from));
}

void DemoFighter::SetStick(const Vector3& worldDirection, float amount) {
    // The joystick is read relative to the camera (ThirdPersonUserControl): forward is the camera's
    // view flattened onto the ground, right its right. The stick that walks along `worldDirection`
    // is the direction written in those two axes.
    float h = 0.f, v = 0.f;
    GameObject* robot = forms_ ? forms_->currentPlayer.get() : nullptr;
    const auto* control = robot ? robot->GetComponent<ThirdPersonUserControl>() : nullptr;
    if (const Transform* cam = control ? control->m_Cam.get() : nullptr) {
        Vector3 f = Vec3::Normalized(Flat(cam->forward()));
        Vector3 r = cam->right();
        // The control adds the camera's right unflattened; its tilt is small, the rest is ground.
        v = glm::dot(worldDirection, f);
        h = glm::dot(worldDirection, Vec3::Normalized(Flat(r)));
    } else {
        v = worldDirection.z;
        h = worldDirection.x;
    }
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    input.SetAxis("Horizontal", h * amount);
    input.SetAxis("Vertical", v * amount);
}

void DemoFighter::WalkTo(const Vector3& goal, double now) {
    if (!forms_) forms_ = engine::FindObjectOfType<Transformation>(false);
    GameObject* robot = forms_ ? forms_->currentPlayer.get() : nullptr;
    if (!robot) return;
    HoldFire(false);
    if (OffAim(now)) SetStick(Steer(robot->transform().position(), goal, now), 1.f);
}

void DemoFighter::Tick(double now) {
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    if (jumpHeld_) {
        input.Release("Jump");
        jumpHeld_ = false;
    }
    if (!forms_) forms_ = engine::FindObjectOfType<Transformation>(false);
    GameObject* robot = forms_ ? forms_->currentPlayer.get() : nullptr;
    const auto* health = robot ? robot->GetComponent<HealthManager>() : nullptr;
    if (!robot || !health || health->PlayerDead) {
        ReleaseAll();
        return;
    }
    const Vector3 at = robot->transform().position();
    if (FlatDistance(stuckFrom_, at) > 0.5f) {
        stuckFrom_ = at;
        stuckSince_ = now;
    }
    // A pickup the robot has been walking to without getting closer lies out of reach: forget it.
    if (fetching_ && now - stuckSince_ > 2.f * kStuckSeconds) unreachable_ = fetching_;
    fetching_.reset();
    GameObject* target = PickTarget(at);
    target_ = target;

    // Nothing to fight: fetch what the dead left behind, or stand and let the next wave come.
    if (!target) {
        HoldFire(false);
        bool hurt = health->playerHealth < health->MaxHealth * kLowHealth;
        GameObject* pickup = PickPickup(at, hurt);
        fetching_ = pickup;
        if (pickup && OffAim(now)) SetStick(Steer(at, pickup->transform().position(), now), 1.f);
        else SetStick(Vec3::Zero(), 0.f);
        return;
    }

    const Vector3 goal = target->transform().position();
    const float distance = FlatDistance(at, goal);
    const bool car = target->CompareTag("EnemyCar");
    const Vector3 toward = distance > 0.01f ? Vec3::Normalized(Flat(goal - at)) : robot->transform().forward();

    // Hurt, with a health pack nearer than the enemy: fetch it first.
    if (health->playerHealth < health->MaxHealth * kLowHealth)
        if (GameObject* pack = PickPickup(at, true); pack && pack->CompareTag("HealthPack") &&
                                                     FlatDistance(at, pack->transform().position()) < distance) {
            HoldFire(false);
            fetching_ = pack;
            if (OffAim(now)) SetStick(Steer(at, pack->transform().position(), now), 1.f);
            return;
        }

    // Enemies further off are shot from where the robot stands, unless a wall is in the way: then it
    // walks towards them on foot for a while. Near ones are fought hand to hand.
    auto* pc = robot->GetComponent<PlayerController>();
    if (target != aimedAt_.get()) {
        aimedAt_ = target;
        lastOnTarget_ = now;
    }
    const bool wantAim = now >= walkCloserUntil_ && distance > (car ? kStompJumpFrom : kMeleeRange) &&
                         InSight(at, *target);
    if (pc && pc->shootingMode != wantAim) {
        ToggleAimMode(now);
        lastOnTarget_ = now;
    }
    if (pc && pc->shootingMode) {
        if (wantAim) Shoot(*robot, *target, now);
        return;
    }
    ReleaseLook();

    // Walk up to the enemy; near it the stick points straight at it. Punches reach only enemy robots;
    // a car is stomped: every landing of a jump sets off the robot's blast, which hurts whatever stands
    // within a few metres. (Against a robot the jump's forward dash would carry it past.)
    const bool punch = !car && distance < kPunchReach;
    if (punch && !fireHeld_) ++punches_;
    HoldFire(punch);
    if (distance > 8.f) SetStick(Steer(at, goal, now), 1.f);
    else SetStick(toward, distance < kStompReach ? 0.3f : 1.f);
    if (car && distance < kStompJumpFrom) {
        const auto* legs = robot->GetComponent<ThirdPersonCharacter>();
        if (!legs || legs->m_IsGrounded) TapJump();
    }

    // Caught on a corner or a wall: a jump clears low obstacles and the dash pushes past.
    if (now - stuckSince_ > kStuckSeconds && distance > kStompJumpFrom && !(pc && pc->shootingMode)) {
        TapJump();
        stuckSince_ = now;
    }
}

}  // namespace app
