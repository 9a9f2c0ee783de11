// `dump PATH`: the object's pose and every component's authored fields as content writes them,
// with references as object paths and assets as content paths; dumping changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScriptRunner.h"
#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {

// Fills a small scene with a test component that holds a field of each kind the dump must write:
// numbers, an enum, object and component references, an asset and an event. Both tests register
// the component type, start a test engine, set the fields and call the dump function in-process,
// then parse its text and compare values.
enum class Stance { Idle, Guard };
}  // namespace
// The unnamed namespace is closed and reopened around this macro so that it expands at file scope.
// The names listed here are what lets the dump show "Guard" instead of a number.
ENUM_NAMES(Stance, Idle, Guard)
namespace {

struct Sound {
    std::string name;
};

class Sentry : public Component {
public:
    // 0.1 has no exact float form. Widened to double it would print as 0.10000000149011612, so the
    // expected 0.1 also checks how floats are written.
    float range = 0.1f;  // metres
    int rounds = 3;
    Stance stance = Stance::Guard;
    Ref<GameObject> watch;
    Ref<Transform> muzzle;
    std::shared_ptr<Sound> alert;
    Event<> spotted;
    int shotsFired = 0;  // run-time count, not authored: not listed in FIELDS
    void Fire() { ++shotsFired; }
    // The expected component text follows the order of this list, so reordering it means
    // reordering that string too.
    FIELDS(Sentry, range, rounds, stance, watch, muzzle, alert, spotted)
    METHODS(Sentry, Fire)
};

TEST(DumpObject, ShowsThePoseAndTheAuthoredFieldsAsContentWritesThem) {
    TypeRegistry::RegisterComponent<Sentry>();
    testkit::TestEngine t;
    Scene& s = t.scene();
    GameObject* tower = s.CreateObject("Tower");
    GameObject* gun = s.CreateObject("Gun", &tower->transform());
    GameObject* gate = s.CreateObject("Gate");
    gun->transform().SetLocalEulerAngles(Vector3(0, 90, 0));
    // The parent turns after the child was set: the gun keeps its local 90 while its world heading
    // becomes 45 + 90 = 135.
    tower->transform().SetEulerAngles(Vector3(0, 45, 0));
    gun->layer = 9;
    auto sound = std::make_shared<Sound>();
    Assets::Put<Sound>("sounds/Alert.wav", sound);
    auto* sentry = gun->AddComponent<Sentry>();
    sentry->watch = gate;
    sentry->muzzle = &gun->transform();
    sentry->alert = sound;
    // Gate carries no Sentry, so the call must be written as stored, not by looking the component
    // up.
    sentry->spotted.AddPersistent({gate, "Sentry", "Fire", 2, false});
    sentry->shotsFired = 5;

    std::string error;
    auto text = app::DumpObject("Tower/Gun", error);
    ASSERT_TRUE(text) << error;
    // The ordered parser keeps keys as written. The plain one sorts them, which would break the
    // string comparison below.
    auto j = nlohmann::ordered_json::parse(*text);
    EXPECT_EQ(j["path"], "Tower/Gun");
    EXPECT_EQ(j["localEulerAngles"].dump(), "[0.0,90.0,0.0]") << "local, not the world's 135";
    EXPECT_EQ(j["layer"], 9);
    ASSERT_EQ(j["components"].size(), 1u);
    EXPECT_EQ(j["components"][0].dump(),
              R"({"type":"Sentry","enabled":true,"range":0.1,"rounds":3,"stance":"Guard","watch":"Gate",)"
              R"("muzzle":"Tower/Gun","alert":"sounds/Alert.wav",)"
              R"("spotted":[{"target":"Gate","component":"Sentry","method":"Fire","arg":2}]})");
    EXPECT_EQ(j["components"][0].count("shotsFired"), 0u) << "run-time values stay out of the fields";

    // Reading changes nothing: the same line twice, and the frame after it runs as without it.
    double timeBefore = Time::time;
    EXPECT_EQ(app::DumpObject("Tower/Gun", error), text);
    EXPECT_EQ(Time::time, timeBefore);
    EXPECT_EQ(sentry->shotsFired, 5);
    EXPECT_EQ(sentry->watch.get(), gate);
}

TEST(DumpObject, GoneReferencesAndMissingAssetsAreNull) {
    TypeRegistry::RegisterComponent<Sentry>();
    testkit::TestEngine t;
    GameObject* gun = t.scene().CreateObject("Gun");
    auto* sentry = gun->AddComponent<Sentry>();
    GameObject* gate = t.scene().CreateObject("Gate");
    sentry->watch = gate;
    // The object goes at once, without a frame step, while `watch` still refers to it.
    t.scene().DestroyImmediate(gate);
    std::string error;
    auto text = app::DumpObject("Gun", error);
    ASSERT_TRUE(text) << error;
    auto c = nlohmann::json::parse(*text)["components"][0];
    EXPECT_TRUE(c["watch"].is_null());
    // `alert` was never assigned, so this is the empty pointer case.
    EXPECT_TRUE(c["alert"].is_null());
    EXPECT_TRUE(c["spotted"].empty());
}

}  // namespace
