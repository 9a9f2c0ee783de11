// Templates compile once into prototypes; Instantiate copies the prototype: fields, references into
// the copy, hierarchy, flags. Bad templates fail before anything is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {

// Each test writes JSON templates into a temporary content folder, starts an engine on it, loads a
// template through Assets and calls Instantiate. It then compares the copy, the scene's object
// count or the captured log with what the JSON calls for. Brain holds many kinds of field a
// template can fill, among them references, lists, an asset and an event, with Stats nested inside
// to show that values and references are also copied one level down. The files must be written
// before the engine starts and the template is loaded.
struct Stats {
    float armour = 0;   // fraction of damage absorbed, 0..1
    std::vector<int> drops;
    Ref<Transform> anchor;
    FIELDS(Stats, armour, drops, anchor)
};

class Brain : public Component {
public:
    float radius = 5;  // metres, > 0
    std::string call = "idle";
    Ref<GameObject> eye;
    Ref<Transform> hand;
    Ref<Brain> buddy;
    Stats stats;
    std::vector<Ref<GameObject>> parts;
    std::shared_ptr<SceneTemplate> offspring;
    Event<> alarm;
    bool eyeInAwake = false;  // the reference was resolved before Awake
    int pings = 0;
    // Records whether eye was already set at this moment; checking the reference after Instantiate
    // could not show that it came before Awake.
    void Awake() override { eyeInAwake = bool(eye); }
    void Ping() { ++pings; }
    // eyeInAwake and pings are left out because they are results the test observes, not template
    // data. Ping is listed under METHODS so that the alarm listener in the JSON can find it by
    // name.
    FIELDS(Brain, radius, call, eye, hand, buddy, stats, parts, offspring, alarm)
    METHODS(Brain, Ping)
};

struct TemplateTest : ::testing::Test {
    TemplateTest() {
        // The JSON names components by type, so Brain has to be registered before a template that
        // uses it is compiled. The fixture is built anew for each test, so this call repeats.
        TypeRegistry::RegisterComponent<Brain>();
        std::filesystem::create_directories(dir.path() + "/content/templates");
    }
    void Write(const std::string& name, const std::string& json) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the engine reads it.
        std::ofstream(dir.path() + "/content/templates/" + name) << json;
    }
    // Declared before t, and therefore destroyed after it: the engine is gone before its content
    // folder is.
    testkit::TempDir dir;
    std::unique_ptr<testkit::TestEngine> t;
    testkit::LogCapture log;
    // Kept out of the constructor so that a test can write its files first.
    void Start() { t = std::make_unique<testkit::TestEngine>(dir.path() + "/content"); }
};

TEST_F(TemplateTest, InstantiateCopiesFieldsAndAimsReferencesIntoTheCopy) {
    // References are given as ids within the file, and the field's type decides what is bound: 4
    // becomes a Transform for hand but a Brain for buddy. Several ids point to objects listed
    // further down, so they cannot be resolved in a single pass that builds objects in file order.
    Write("Robot.json", R"({"objects": [
      {"id": 1, "name": "Robot", "tag": "Enemy", "layer": 9, "components": [
        {"type": "Brain", "radius": 12.5, "call": "charge", "eye": 3, "hand": 4, "buddy": 4,
         "stats": {"armour": 0.25, "drops": [1, 2, 3], "anchor": 2},
         "parts": [2, 3, null], "offspring": "templates/Robot.json",
         "alarm": [{"target": 4, "component": "Brain", "method": "Ping"}]}]},
      {"id": 2, "name": "Body", "parent": 1},
      {"id": 3, "name": "Eye", "parent": 2, "position": [0, 1.5, 0.2], "active": false},
      {"id": 4, "name": "Hand", "parent": 1, "rotation": [0, 90, 0],
       "components": [{"type": "Brain", "enabled": false}]},
      {"id": 5, "name": "Tail", "parent": 1}
    ]})");
    Start();
    auto tpl = Assets::Load<SceneTemplate>("templates/Robot.json");
    // Two copies of one template, at different places, so that a reference leading into the other
    // copy would show. The quaternion takes w first, which makes this one the identity.
    GameObject* a = Instantiate(*tpl, Vector3(10, 0, 0), Quaternion(1, 0, 0, 0));
    GameObject* b = Instantiate(*tpl, Vector3(-10, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    for (GameObject* g : {a, b}) {
        auto* brain = g->GetComponent<Brain>();
        GameObject* body = &g->transform().Find("Body")->gameObject();
        GameObject* eye = &g->transform().Find("Body/Eye")->gameObject();
        GameObject* hand = &g->transform().Find("Hand")->gameObject();
        EXPECT_EQ(g->tag(), "Enemy");
        EXPECT_EQ(g->layer, 9);
        EXPECT_FLOAT_EQ(brain->radius, 12.5f);
        EXPECT_EQ(brain->call, "charge");
        EXPECT_EQ(brain->eye.get(), eye) << "a reference into the copy, not the prototype";
        EXPECT_TRUE(brain->eyeInAwake);
        EXPECT_EQ(brain->hand.get(), &hand->transform());
        EXPECT_EQ(brain->buddy.get(), hand->GetComponent<Brain>());
        EXPECT_FALSE(brain->buddy->enabled()) << "a component disabled in the template stays so";
        EXPECT_FLOAT_EQ(brain->stats.armour, 0.25f);
        EXPECT_EQ(brain->stats.drops, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(brain->stats.anchor.get(), &body->transform());
        // The null entry keeps its place as an empty reference, so the list has three elements and
        // not two.
        ASSERT_EQ(brain->parts.size(), 3u);
        EXPECT_EQ(brain->parts[0].get(), body);
        EXPECT_EQ(brain->parts[1].get(), eye);
        EXPECT_FALSE(brain->parts[2]);
        // Naming the template as a field's value only refers to the asset; it does not include its
        // objects, so it is no cycle.
        EXPECT_EQ(brain->offspring, tpl) << "a template may name itself as a thing to spawn";
        EXPECT_FALSE(eye->activeSelf());
        // Body has no offset and the root is not turned, so the eye's local position adds straight
        // to the root's.
        EXPECT_NEAR(glm::distance(eye->transform().position(), g->transform().position() + Vector3(0, 1.5f, 0.2f)), 0.f,
                    1e-5f);
        // A turn of 90 degrees about Y carries the forward axis from +Z to +X.
        EXPECT_NEAR(glm::distance(hand->transform().forward(), Vector3(1, 0, 0)), 0.f, 1e-5f);
        // Children in the order the file lists them.
        ASSERT_EQ(g->transform().childCount(), 3);
        EXPECT_EQ(g->transform().GetChild(0)->gameObject().name, "Body");
        EXPECT_EQ(g->transform().GetChild(1)->gameObject().name, "Hand");
        EXPECT_EQ(g->transform().GetChild(2)->gameObject().name, "Tail");
        // On the second pass the count below is still 1, which also shows that the first copy's
        // alarm did not reach the second copy's hand.
        brain->alarm.Invoke();
        EXPECT_EQ(hand->GetComponent<Brain>()->pings, 1) << "the listener calls the copy's own hand";
    }
    // Two copies of five objects; the prototype's own objects do not count towards the scene.
    EXPECT_EQ(t->scene().objects().size(), 10u);
    a->GetComponent<Brain>()->stats.drops.push_back(9);
    EXPECT_EQ(b->GetComponent<Brain>()->stats.drops.size(), 3u) << "copies share nothing";
    EXPECT_TRUE(tpl->compiled());
}

TEST_F(TemplateTest, AFailedInstantiateLeavesNothingBuilt) {
    // The bad field sits in the last object, after two valid ones, so building while reading would
    // leave Root and Fine behind.
    Write("Bad.json", R"({"objects": [
      {"id": 1, "name": "Root"},
      {"id": 2, "name": "Fine", "parent": 1, "components": [{"type": "Brain"}]},
      {"id": 3, "name": "Broken", "parent": 1, "components": [{"type": "Brain", "radius": "far"}]}
    ]})");
    Start();
    auto tpl = Assets::Load<SceneTemplate>("templates/Bad.json");
    size_t before = t->scene().objects().size();
    // The second attempt meets a template that has already failed once, and must report the same
    // single error again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        log.Clear();
        EXPECT_EQ(Instantiate(*tpl, Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);
        EXPECT_EQ(t->scene().objects().size(), before);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0],
                  "[error] content/templates/Bad.json: object \"Broken\" (id 3), component Brain, field \"radius\": "
                  "expected a number");
    }
    // A frame is run as well, so that objects appearing late would be noticed.
    t->Step();
    EXPECT_EQ(t->scene().objects().size(), before);
}

TEST_F(TemplateTest, ATemplateThatIncludesItselfIsRefused) {
    // The including entry has no name of its own, so the message below calls it "GameObject".
    Write("Self.json", R"({"objects": [{"id": 1, "name": "Self"}, {"id": 2, "template": "templates/Self.json", "parent": 1}]})");
    Write("A.json", R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "template": "templates/B.json", "parent": 1}]})");
    Write("B.json", R"({"objects": [{"id": 1, "name": "B"}, {"id": 7, "template": "templates/C.json", "parent": 1}]})");
    // This entry closes the loop A, B, C, A. The error therefore names C.json and id 3, although
    // A.json is the template being loaded.
    Write("C.json", R"({"objects": [{"id": 1, "name": "C"}, {"id": 3, "name": "Loop", "template": "templates/A.json"}]})");
    Start();
    struct Case { const char* path; const char* message; };
    const Case cases[] = {
        {"templates/Self.json",
         "[error] content/templates/Self.json: object \"GameObject\" (id 2): the template \"templates/Self.json\" "
         "includes itself: templates/Self.json -> templates/Self.json"},
        {"templates/A.json",
         "[error] content/templates/C.json: object \"Loop\" (id 3): the template \"templates/A.json\" includes "
         "itself: templates/A.json -> templates/B.json -> templates/C.json -> templates/A.json"},
    };
    for (const auto& c : cases) {
        // Cleared before the load, so the one expected line counts whether Load or Instantiate
        // writes it.
        log.Clear();
        auto tpl = Assets::Load<SceneTemplate>(c.path);
        EXPECT_EQ(Instantiate(*tpl, Vector3(0), Quaternion(1, 0, 0, 0)), nullptr);
        ASSERT_EQ(log.lines().size(), 1u) << c.path;
        EXPECT_EQ(log.lines()[0], c.message);
    }
    EXPECT_TRUE(t->scene().objects().empty());
}

TEST_F(TemplateTest, NestedTemplatesAreCopiedWithTheirOverrides) {
    Write("Eye.json", R"({"objects": [{"id": 1, "name": "Eye", "components": [{"type": "Brain", "radius": 1}]}]})");
    // Ids belong to their own file: eye's 2 means the nested entry here, while the 1 in Eye.json
    // does not clash with Head's 1. The reference must land on the copied root of Eye.json.
    Write("Head.json", R"({"objects": [{"id": 1, "name": "Head", "components": [{"type": "Brain", "eye": 2}]},
      {"id": 2, "template": "templates/Eye.json", "name": "LeftEye", "parent": 1, "overrides": {"Brain": {"radius": 3}}}]})");
    Start();
    auto tpl = Assets::Load<SceneTemplate>("templates/Head.json");
    GameObject* g = Instantiate(*tpl, Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(g, nullptr);
    // Found under the name given by the including entry, which replaces "Eye" from the nested
    // file.
    Transform* eye = g->transform().Find("LeftEye");
    ASSERT_NE(eye, nullptr);
    // Three values compete: Brain's default of 5, the nested file's 1 and the override's 3. The
    // override wins.
    EXPECT_FLOAT_EQ(eye->gameObject().GetComponent<Brain>()->radius, 3.f);
    EXPECT_EQ(g->GetComponent<Brain>()->eye.get(), &eye->gameObject());
    // The prototype is the flattened result, root first, parents before children.
    const Scene& proto = tpl->prototype();
    // The including entry and the nested root become one object, so there are two objects and not
    // three.
    ASSERT_EQ(proto.objects().size(), 2u);
    EXPECT_EQ(proto.objects()[0]->name, "Head");
    EXPECT_FALSE(proto.objects()[0]->activeInHierarchy()) << "a prototype never wakes";
}

}  // namespace
