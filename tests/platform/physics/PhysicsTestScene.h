// Helpers for physics tests: a headless engine stepping one fixed step (0.02 s) per frame, object
// makers for the common shapes, and a component that records the physics callbacks it receives.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Writes "enter Other", "exit Other", "collide Other" lines, prefixed with its own object's name.
class CallbackLog : public Component {
public:
    std::vector<std::string>* lines = nullptr;
    Collision lastCollision;
    void OnTriggerEnter(Collider& other) override { lines->push_back(gameObject().name + " enter " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { lines->push_back(gameObject().name + " exit " + other.gameObject().name); }
    void OnCollisionEnter(Collision& c) override {
        lastCollision = c;
        lines->push_back(gameObject().name + " collide " + c.gameObject->name);
    }
    FIELDS(CallbackLog)
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    std::vector<std::string> calls;  // declared first: outlives the scene, whose teardown still reports exits
    testkit::TestEngine te;

    Scene& scene() { return te.scene(); }
    PhysicsWorld& world() { return scene().GetService<PhysicsWorld>(); }
    void Step(int steps = 1) { te.Step(steps, kStep); }

    GameObject* Make(const std::string& name, const Vector3& at, int layer = 0) {
        GameObject* g = scene().CreateObject(name);
        g->layer = layer;
        g->transform().SetPosition(at);
        return g;
    }
    BoxCollider* Box(const std::string& name, const Vector3& at, const Vector3& size, bool trigger = false, int layer = 0) {
        GameObject* g = Make(name, at, layer);
        g->AddComponent<CallbackLog>()->lines = &calls;
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    SphereCollider* Ball(const std::string& name, const Vector3& at, float radius, bool body = true, int layer = 0) {
        GameObject* g = Make(name, at, layer);
        g->AddComponent<CallbackLog>()->lines = &calls;
        auto* c = g->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        if (body) g->AddComponent<Rigidbody>();
        return c;
    }
    Rigidbody* BodyOf(Collider* c) { return c->gameObject().GetComponent<Rigidbody>(); }
    // A large static floor whose top is at y = 0.
    BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }
};

}  // namespace physics_test
