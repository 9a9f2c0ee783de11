// A robot and enemies built in code for the combat tests: a robot root with an animator whose
// controller has basic-attack and special states, hit boxes under its model, and enemies on the
// enemy layer carrying a damage probe and a "Hit" reaction. Frames are 1/60 s; physics steps 1/50 s.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/HitBoxDamage.h"
#include "player/PlayerController.h"

namespace combatkit {

using namespace engine;

inline constexpr float kFrame = 1.f / 60.f;

// Stands in for an enemy's health: records every "ReceiveDamage" it is sent.
class DamageProbe : public Component {
public:
    std::vector<float> received;
    DamageProbe() { received.reserve(256); }  // a long fight records without growing
    void ReceiveDamage(float amount) { received.push_back(amount); }
    float total() const {
        float t = 0;
        for (float r : received) t += r;
        return t;
    }
    FIELDS(DamageProbe)
    METHODS(DamageProbe, ReceiveDamage)
};

// Counts calls bound to a hit box's TriggerEnter in content (a persistent listener).
class EventProbe : public Component {
public:
    int calls = 0;
    void Ping() { ++calls; }
    FIELDS(EventProbe)
    METHODS(EventProbe, Ping)
};

// A clip that turns `node` a little over `seconds`.
inline std::shared_ptr<AnimationClip> SwingClip(const std::string& node, float seconds) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Swing";
    AnimationClip::Channel ch;
    ch.node = node;
    ch.path = AnimationClip::Path::Rotation;
    ch.times = {0.f, seconds};
    Quaternion a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 40, 0);
    ch.values = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    clip->channels.push_back(ch);
    clip->ComputeLength();
    return clip;
}

// Idle -> Melee1 / Sword1 while "Melee" / "Sword" is set (each plays to its end and goes back to Idle);
// Idle -> Special<n> when "SpecialBase" equals n (n = 1..3), back to Idle at the end.
inline const char* kControllerJson = R"({
  "parameters": [{"name": "Melee", "type": "bool"}, {"name": "Sword", "type": "bool"},
                 {"name": "Special", "type": "int"}, {"name": "SpecialBase", "type": "int"},
                 {"name": "Aim", "type": "bool"}, {"name": "Shoot", "type": "bool"}],
  "clips": {"Idle": {"path": null, "loop": true}, "Melee1": {"path": null}, "Sword1": {"path": null},
            "Special1": {"path": null}, "Special2": {"path": null}, "Special3": {"path": null}},
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "Idle", "transitions": [
      {"to": "Melee1", "conditions": [{"parameter": "Melee", "mode": "If"}]},
      {"to": "Sword1", "conditions": [{"parameter": "Sword", "mode": "If"}]},
      {"to": "Special1", "conditions": [{"parameter": "SpecialBase", "mode": "Equals", "threshold": 1}]},
      {"to": "Special2", "conditions": [{"parameter": "SpecialBase", "mode": "Equals", "threshold": 2}]},
      {"to": "Special3", "conditions": [{"parameter": "SpecialBase", "mode": "Equals", "threshold": 3}]}]},
    {"name": "Melee1", "clip": "Melee1", "behaviours": [{"type": "AttackBehaviour"}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Sword1", "clip": "Sword1", "behaviours": [{"type": "AttackBehaviour"}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Special1", "clip": "Special1", "behaviours": [{"type": "AnimatorBehaviourSpecial"}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Special2", "clip": "Special2", "behaviours": [{"type": "AnimatorBehaviourSpecial"}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Special3", "clip": "Special3", "behaviours": [{"type": "AnimatorBehaviourSpecial"}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]}]}]
})";

struct Robot {
    GameObject* root = nullptr;
    GameObject* model = nullptr;
    PlayerController* controller = nullptr;
    Animator* animator = nullptr;
    // Hit boxes in the order they sit under the model: RightHand, LeftKick, Sword, Base.
    std::vector<HitBoxDamage*> boxes;
    HitBoxDamage* Box(ColliderType t) const {
        for (auto* b : boxes)
            if (b->Type == t) return b;
        return nullptr;
    }
};

struct Enemy {
    GameObject* object = nullptr;
    DamageProbe* probe = nullptr;
    Animator* animator = nullptr;
};

class CombatTest : public ::testing::Test {
protected:
    CombatTest() {
        app::RegisterAllTypes();
        static bool registered = false;
        if (!registered) {
            TypeRegistry::RegisterComponent<DamageProbe>();
            TypeRegistry::RegisterComponent<EventProbe>();
            registered = true;
        }
        Time::timeScale = 1.f;
    }
    ~CombatTest() override { Time::timeScale = 1.f; }

    Scene& scene() { return te.scene(); }
    void Step(int frames = 1) { te.Step(frames, kFrame); }
    void RunFor(float seconds) { te.RunFor(seconds, kFrame); }
    InputLayer& Virtual() { return LayerOf(InputLayerId::Virtual); }

    // A robot at the origin facing +Z. Its hit boxes are 0.6-unit trigger cubes 1 unit in front of it.
    // Basic attacks: Melee1 with the right hand (damage 25), Sword1 with the sword (damage 40).
    // Specials: 1 right hand, 2 left kick, 3 base (own damage figures 999, which deal nothing).
    Robot MakeRobot(const std::string& name = "Robot") {
        Robot r;
        r.root = scene().CreateObject(name);
        r.model = scene().CreateObject("Model", &r.root->transform());
        auto* kinematic = r.root->AddComponent<Rigidbody>();
        kinematic->isKinematic = true;
        kinematic->useGravity = false;
        const ColliderType types[] = {ColliderType::RightHand, ColliderType::LeftKick, ColliderType::Sword,
                                      ColliderType::Base};
        for (ColliderType t : types) {
            GameObject* g = scene().CreateObject(std::string(EnumName(t)) + "Box", &r.model->transform());
            g->transform().SetLocalPosition({0, 1, 1});
            auto* c = g->AddComponent<BoxCollider>();
            c->SetSize({0.6f, 0.6f, 0.6f});
            c->isTrigger = true;
            auto* h = g->AddComponent<HitBoxDamage>();
            h->Type = t;
            h->DamageAmount = 5;  // the authored figure, until a basic attack sets its own
            r.boxes.push_back(h);
        }
        r.animator = r.root->AddComponent<Animator>();
        r.animator->controller = AnimatorController::FromJson(kControllerJson);
        r.controller = r.root->AddComponent<PlayerController>();
        auto& c = *r.controller;
        c.BaseAttackAnimationOverrideController = {
            {PlayerController::AnimationNameAttack::Melee1, ColliderType::RightHand, SwingClip("Model", 0.5f), 25.f},
            {PlayerController::AnimationNameAttack::Sword1, ColliderType::Sword, SwingClip("Model", 0.5f), 40.f}};
        c.SpecialAnimationOverrideController = {
            {PlayerController::AnimationName::Special1, ColliderType::RightHand, SwingClip("Model", 0.5f), 999.f},
            {PlayerController::AnimationName::Special2, ColliderType::LeftKick, SwingClip("Model", 0.5f), 999.f},
            {PlayerController::AnimationName::Special3, ColliderType::Base, SwingClip("Model", 0.5f), 999.f}};
        return r;
    }

    // An enemy: a weightless 0.5-unit box held in place on `layer` at `position`, with a damage probe and an animator
    // whose controller has the "Hit" trigger.
    Enemy MakeEnemy(const std::string& name, Vector3 position, int layer = 10) {
        Enemy e;
        e.object = scene().CreateObject(name);
        e.object->layer = layer;
        e.object->SetTag("Enemy");
        e.object->transform().SetPosition(position);
        auto* rb = e.object->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->constraints = FreezeAll;
        e.object->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        e.probe = e.object->AddComponent<DamageProbe>();
        e.animator = e.object->AddComponent<Animator>();
        e.animator->controller = AnimatorController::FromJson(R"({
          "parameters": [{"name": "Hit", "type": "trigger"}],
          "layers": [{"name": "Base Layer", "states": [{"name": "Idle"}]}]})");
        return e;
    }

    testkit::TestEngine te;
};

}  // namespace combatkit
