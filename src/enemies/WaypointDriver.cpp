/*
 * Start places the car on one point facing the next; Update then steers towards the current point
 * and moves on to the following one on arrival.
 */
#include "enemies/WaypointDriver.h"

#include "enemies/EnemyHealthManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

using namespace engine;

void WaypointDriver::Start() {
    health_ = gameObject().GetComponentInChildren<EnemyHealthManager>(true);
    if (Waypoints.empty()) return;
    int n = int(Waypoints.size());
    // Wraps any index, negative ones included: with 4 points, -1 gives -1 + 4 = 3, so the car
    // starts at 3 and drives to 0.
    int start = ((StartIndex % n) + n) % n;
    current = (start + 1) % n;
    Vector3 heading = Waypoints[size_t(current)] - Waypoints[size_t(start)];
    transform().SetPosition(Waypoints[size_t(start)]);
    if (glm::dot(heading, heading) > 1e-6f) transform().SetRotation(Quat::LookRotation(heading));
}

void WaypointDriver::Update() {
    if (Waypoints.empty() || (health_ && health_->dead)) return;
    const float dt = Time::deltaTime;
    Vector3 here = transform().position();
    Vector3 goal = Waypoints[size_t(current) % Waypoints.size()];
    Vector3 to = goal - here;
    // Height is ignored for both arrival and heading.
    to.y = 0.f;
    if (glm::length(to) <= ArriveDistance) {
        current = (current + 1) % int(Waypoints.size());
        return;
    }
    Quaternion want = Quat::LookRotation(to);
    transform().SetRotation(Quat::Slerp(transform().rotation(), want, dt * TurnRate));
    // Moves along its own nose, not straight at the point, which rounds the corners.
    transform().SetPosition(here + transform().forward() * Speed * dt);
}
