/*
 * Each frame measures the distance to the player's current form and picks one of three states:
 * stand and shoot, chase, or wander. The first two return early, so the wander timer only runs
 * while the player is out of range.
 */
#include "enemies/Robot_AI.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "player/Transformation.h"

using namespace engine;

void Robot_AI::Start() {
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    transform_handler = engine::FindObjectOfType<Transformation>(false);
}

Vector3 Robot_AI::RandomNavSphere(const Vector3& origin, float dist, int layermask) {
    Vector3 point = Random::insideUnitSphere() * dist + origin;
    NavMeshHit hit;
    NavMesh::SamplePosition(point, dist, layermask, hit);
    return hit.position;
}

void Robot_AI::Update() {
    GameObject* form = transform_handler ? transform_handler->currentPlayer.get() : nullptr;
    if (!form || !agent) return;
    const Vector3 target = form->transform().position();
    const float distance = Vec3::Distance(transform().position(), target);
    // With radii of 40 and 15, a player 30 units away is chased and one at 10 stops the agent; at
    // exactly 40 the enemy wanders.
    if (distance < Detection_Radius) {
        if (distance < Attack_Radius) {
            agent->isStopped = true;
            if (!Is_Bike && anim) anim->SetBool("Shoot", true);
        } else {
            // Lifts the stop set within Attack_Radius, so the chase resumes when the player backs
            // off.
            agent->isStopped = false;
            agent->SetDestination(target);
            agent->speed = kChaseSpeed;
            if (!Is_Bike && anim) {
                anim->SetBool("Shoot", false);
                anim->SetBool("Run", true);
            }
        }
        return;
    }
    if (!Is_Bike && anim) {
        anim->SetBool("Run", false);
        anim->SetBool("Shoot", false);
    }
    timer += Time::deltaTime;
    if (timer >= wanderTimer) {
        agent->SetDestination(RandomNavSphere(transform().position(), wanderRadius, -1));
        agent->speed = kWanderSpeed;
        // Restarts from zero, dropping any overshoot past wanderTimer.
        timer = 0.f;
    }
}
