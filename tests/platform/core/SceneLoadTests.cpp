// Scene files, templates, the build list, survivors of scene loads, and content errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Loads scenes and templates from content files and checks what gets built, when the switch
// happens and what error text bad content gives. Marker carries several kinds of field (text, a
// flag, an object reference, a template list and listeners) and notes in Awake whether its
// reference was already resolved. The fixture's tests go through the scene manager: LoadNow
// switches at once, LoadScene at the end of the frame, and LoadSceneAsync over several frames. The
// tests with inline JSON write one small file to a temporary folder and call the content loader
// directly.
class Marker : public Component {
public:
    std::string label = "none";
    bool survive = false;
    Ref<GameObject> friend_;
    std::vector<std::shared_ptr<SceneTemplate>> spawns;
    // Stays -1 until Awake runs and becomes 0 if the reference was still empty, so a missed Awake
    // and an unresolved reference can be told apart.
    int awakeSawFriend = -1;  // 1 when the reference was already resolved in Awake
    Event<> poked;             // authored listeners
    int pokes = 0;
    void Poke() { ++pokes; }
    // Authored listeners name the method as a string, and loading fails when the component offers
    // no method of that name.
    static void VisitMethods(MethodTable& t) { t.Add("Poke", &Marker::Poke); }
    using MethodsOwner = Marker;
    void Awake() override {
        awakeSawFriend = friend_ ? 1 : 0;
        // Marked in Awake, so the object is already protected when a later load clears the scene.
        if (survive) DontDestroyOnLoad(gameObject());
    }
    // Field names in content are the C++ names; "friend" is a keyword, so map it by hand.
    template <class V>
    static void VisitFields(V& v, Marker& self) {
        // The string is the key in the file and the second argument is the member it fills. A key
        // not listed here is a load error, as the misspelt "lable" shows further down.
        v("label", self.label);
        v("survive", self.survive);
        v("friend", self.friend_);
        v("spawns", self.spawns);
        v("poked", self.poked);
    }
    static constexpr std::string_view TypeName = "Marker";
};

struct SceneLoadTest : ::testing::Test {
    // Members are built before this body runs, so the engine is there to take the build list.
    // Marker has to be registered before any test loads a file that names it.
    SceneLoadTest() {
        TypeRegistry::RegisterComponent<Marker>();
        // The position in this list is the build index, so First is 0 and Second is 1; loads by
        // number go by it.
        t.engine().scenes().SetBuildList({"First", "Second", "Broken"});
    }
    testkit::TestEngine t{testkit::FixturePath("core/content")};
    testkit::LogCapture log;
};

TEST_F(SceneLoadTest, ASceneFileBuildsObjectsWithFieldsReferencesAndTemplates) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("First"));
    Scene& s = *t.engine().scenes().activeScene();
    EXPECT_EQ(s.name(), "First");
    EXPECT_EQ(s.buildIndex(), 0);
    EXPECT_EQ(s.settings()["note"], "first");

    GameObject* local = s.Find("Local");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->tag(), "Finish");
    EXPECT_EQ(local->layer, 10);
    EXPECT_EQ(local->transform().position(), Vector3(1, 2, 3));
    auto* m = local->GetComponent<Marker>();
    EXPECT_EQ(m->label, "local");
    ASSERT_TRUE(m->friend_);
    EXPECT_EQ(m->friend_->name, "Child");
    EXPECT_EQ(m->awakeSawFriend, 1) << "references are resolved before Awake";
    ASSERT_EQ(m->spawns.size(), 1u);
    EXPECT_EQ(m->spawns[0]->path(), "templates/Pickup.json");

    // An authored listener reaches its target, resolved by id like any reference.
    ASSERT_EQ(m->poked.persistentCount(), 2);
    // One Invoke runs both authored listeners, which is why the count checked below is 2.
    m->poked.Invoke();
    // Uses the static Find instead of the scene's own, since an object marked to survive loads
    // need not be in the loaded scene.
    ASSERT_TRUE(GameObject::Find("Keeper"));
    EXPECT_EQ(GameObject::Find("Keeper")->GetComponent<Marker>()->pokes, 2);

    GameObject* child = m->friend_.get();
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->transform().position(), Vector3(1, 3, 3)) << "local position under its parent";

    GameObject* placed = s.FindWithTag("Coin");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->name, "Placed Pickup");
    EXPECT_EQ(placed->GetComponent<Marker>()->label, "placed");
    ASSERT_EQ(placed->transform().childCount(), 1);
    EXPECT_EQ(placed->GetComponent<Marker>()->friend_.get(), &placed->transform().GetChild(0)->gameObject())
        << "template ids are local to the template";
}

TEST_F(SceneLoadTest, InstantiateMakesAFreshCopyAtThePose) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("First"));
    auto tpl = Assets::Load<SceneTemplate>("templates/Pickup.json");
    // A turn of 90 degrees about Y takes forward from +Z to +X, the (1, 0, 0) expected below.
    GameObject* a = Instantiate(*tpl, Vector3(0, 0, 10), Quat::Euler(0, 90, 0));
    GameObject* b = Instantiate(*tpl, Vector3(0, 0, -10), Quat::Identity());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NEAR(glm::distance(a->transform().position(), Vector3(0, 0, 10)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(a->transform().forward(), Vector3(1, 0, 0)), 0.f, 1e-5f);
    EXPECT_EQ(a->GetComponent<Marker>()->awakeSawFriend, 1);
}

TEST_F(SceneLoadTest, LoadsByNameAndPositionKeepSurvivors) {
    auto& sm = t.engine().scenes();
    ASSERT_TRUE(sm.LoadNow("First"));
    // Held by Refs because Local is destroyed by the switch, and a plain pointer could not be
    // tested after it.
    Ref<GameObject> local(sm.activeScene()->Find("Local"));
    Ref<GameObject> keeper(GameObject::Find("Keeper"));
    ASSERT_TRUE(keeper);

    sm.LoadScene("Second");
    EXPECT_EQ(sm.activeScene()->name(), "First") << "a load waits for the end of the frame";
    t.Step();
    EXPECT_EQ(sm.activeScene()->name(), "Second");
    EXPECT_FALSE(local);
    EXPECT_TRUE(keeper) << "marked to survive scene loads";
    EXPECT_EQ(&keeper->scene(), &sm.persistentScene());

    // Loads by build index this time: 0 is First.
    sm.LoadScene(0);
    t.Step();
    EXPECT_EQ(sm.activeScene()->name(), "First");
    EXPECT_EQ(sm.activeScene()->buildIndex(), 0);
}

TEST_F(SceneLoadTest, AsyncLoadReportsProgressOverFramesThenSwitches) {
    auto& sm = t.engine().scenes();
    ASSERT_TRUE(sm.LoadNow("First"));
    auto op = sm.LoadSceneAsync("Second");
    std::vector<float> progress;
    // The limit of 20 frames keeps a load that never finishes from hanging the test.
    while (!op->isDone && progress.size() < 20) {
        t.Step();
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GE(progress.size(), 3u) << "progress is seen over several frames";
    // Equal neighbours count as sorted, so progress may stand still but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_EQ(sm.activeScene()->name(), "Second");
}

TEST_F(SceneLoadTest, AsyncLoadWaitsWhileActivationIsHeldBack) {
    auto& sm = t.engine().scenes();
    ASSERT_TRUE(sm.LoadNow("First"));
    auto op = sm.LoadSceneAsync(1);
    // Set before the first step, so the load has no chance to switch before the hold is in place.
    op->allowSceneActivation = false;
    t.Step(10);
    // Progress stops at 0.9 while the switch is held back; the rest is reported only once the new
    // scene is active.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(sm.activeScene()->name(), "First");
    op->allowSceneActivation = true;
    // Everything but the switch is done by now, so a single frame is enough.
    t.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(sm.activeScene()->name(), "Second");
}

TEST_F(SceneLoadTest, ACancelledLoadNeverSwitchesAwayFromTheSceneLoadedInItsPlace) {
    auto& sm = t.engine().scenes();
    ASSERT_TRUE(sm.LoadNow("Second"));
    auto op = sm.LoadSceneAsync("First");
    // One frame gets the load under way without finishing it, which the next line makes sure of,
    // so the cancel meets it halfway.
    t.Step();
    ASSERT_TRUE(sm.hasPendingLoad());
    sm.CancelPendingLoad();
    ASSERT_TRUE(sm.LoadNow("Second"));
    // Gives the cancelled load plenty of frames to switch to First if any part of it were still
    // running.
    t.Step(10);
    EXPECT_FALSE(sm.hasPendingLoad());
    // A cancelled operation never reports that it is done, so code that waits on isDone alone
    // would wait forever.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(sm.activeScene()->name(), "Second");
    // A plain load that waits for the end of the frame can be dropped in the same way, before that
    // frame is stepped.
    sm.LoadScene("First");
    sm.CancelPendingLoad();
    t.Step();
    EXPECT_EQ(sm.activeScene()->name(), "Second");
}

TEST_F(SceneLoadTest, BadContentNamesFileObjectComponentAndFieldAndKeepsTheCurrentScene) {
    auto& sm = t.engine().scenes();
    ASSERT_TRUE(sm.LoadNow("First"));
    EXPECT_FALSE(sm.LoadNow("Broken"));
    EXPECT_EQ(sm.activeScene()->name(), "First");
    ASSERT_FALSE(log.lines().empty());
    // The index in brackets counts from 0, so [2] means the third entry of spawns.
    EXPECT_EQ(log.lines().back(),
              "[error] content/scenes/Broken.json: object \"Wave Spawner\" (id 41), component Marker, "
              "field \"spawns\"[2]: no template \"templates/EnemyBike.json\"");
}

// The values run 0, 1, 2 in the order written, and content may use them as numbers: 2 loads as
// Fast, while 7 is refused.
enum class GaugeMode { Off, Slow, Fast };
}  // namespace
// Placed at global scope, so the unnamed namespace is closed before it and opened again after it.
// A member added to the enum has to be added to this list too, for content to name it.
ENUM_NAMES(GaugeMode, Off, Slow, Fast)
namespace {

// Adds field types that Marker lacks: an int, an unsigned byte and an enum, each with limits the
// loader has to check before it stores a value. It also has a listener list and a method for it to
// name.
class Gauge : public Component {
public:
    int count = 0;
    // Holds 0 to 255. Stored without a check, 256 would wrap to 0 and -3 to 253, so the loader has
    // to refuse both.
    uint8_t level = 0;
    GaugeMode mode = GaugeMode::Off;
    Event<> changed;
    // Empty because these tests load listeners without invoking them; only the name has to be
    // found.
    void Reset() {}
    FIELDS(Gauge, count, level, mode, changed)
    METHODS(Gauge, Reset)
};

// Each bad file is loaded by an engine of its own (one engine at a time), with a content folder
// holding just that file.
TEST(SceneLoad, ContentErrorsOfEachKind) {
    TypeRegistry::RegisterComponent<Marker>();
    TypeRegistry::RegisterComponent<Gauge>();
    struct Case { const char* json; const char* message; };
    // The messages are compared in full, so a change of wording in the loader has to be made here
    // too. 4294967306 is 2^32 + 10: cut to 32 bits it would become 10, a valid layer and a valid
    // count, so the range has to be checked on the full number. An object without a name is
    // reported as "GameObject", as the repeated id shows.
    const Case cases[] = {
        {R"({"objects": [{"name": "NoId"}]})", "content/scenes/Inline.json: object \"NoId\": an object needs an integer \"id\""},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Nope"}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1): unknown component type \"Nope\""},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "lable": "x"}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Marker: no field \"lable\""},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "label": 3}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Marker, field \"label\": expected a string"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "friend": 9}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Marker, field \"friend\": no object with id 9"},
        {R"({"objects": [{"id": 1, "name": "A", "layer": 40}]})",
         "content/scenes/Inline.json: object \"A\" (id 1): \"layer\" must be an integer 0..31, got 40"},
        {R"({"objects": [{"id": 1, "name": "A", "layer": 4294967306}]})",
         "content/scenes/Inline.json: object \"A\" (id 1): \"layer\" must be an integer 0..31, got 4294967306"},
        {R"({"objects": [{"id": 1, "name": "A", "layer": -1}]})",
         "content/scenes/Inline.json: object \"A\" (id 1): \"layer\" must be an integer 0..31, got -1"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge", "count": 4294967306}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"count\": expected an integer from "
         "-2147483648 to 2147483647, got 4294967306"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge", "level": 256}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"level\": expected an integer from "
         "0 to 255, got 256"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge", "level": -3}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"level\": expected an integer from "
         "0 to 255, got -3"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge", "mode": 7}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"mode\": no member has the value 7"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge", "mode": "Medium"}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"mode\": no member \"Medium\""},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge",
              "changed": [{"target": 2, "component": "Gauge", "method": "Reset"}]}]}, {"id": 2, "name": "B"}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"changed\"[0]: the target \"B\" has "
         "no component Gauge"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge",
              "changed": [{"target": 1, "component": "Gauge", "method": "Rest"}]}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"changed\"[0]: Gauge has no method "
         "\"Rest\""},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Gauge",
              "changed": [{"target": 1, "component": "Gauge", "method": "Reset", "argument": 4}]}]}]})",
         "content/scenes/Inline.json: object \"A\" (id 1), component Gauge, field \"changed\"[0]: unknown listener "
         "member \"argument\" (target, component, method, arg, dynamic)"},
        {R"({"objects": [{"id": 1}, {"id": 1}]})", "content/scenes/Inline.json: object \"GameObject\" (id 1): the id is used twice"},
        {R"({"objects": [ )", "content/scenes/Inline.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        testkit::TempDir dir;
        std::filesystem::create_directories(dir.path() + "/content/scenes");
        { std::ofstream(dir.path() + "/content/scenes/Inline.json") << c.json; }
        // Locals are destroyed in reverse order at the end of each pass: the scene, then the
        // engine, then the folder object. That leaves one engine at a time, and each outlives what
        // was built on it.
        testkit::TestEngine local(dir.path() + "/content");
        Scene s("Inline", -1);
        try {
            ContentLoader::LoadScene(s, "scenes/Inline.json");
            // Reached only when LoadScene did not throw, so a missing error fails the case and
            // shows its JSON.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // A fault may turn up after objects have already been read, as with the repeated id, so
        // the loader has to leave the scene empty even then.
        EXPECT_TRUE(s.objects().empty()) << "a scene that fails to load keeps no objects";
    }
}

TEST(SceneLoad, GoodIntegersEnumsAndListenersLoad) {
    TypeRegistry::RegisterComponent<Gauge>();
    testkit::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/content/scenes");
    {
        // The numbers sit at the ends of their ranges: the highest layer, the lowest int and the
        // highest byte, so a limit off by one would refuse them. The unnamed stream is destroyed
        // at the end of the statement, which writes out and closes the file before the loader
        // opens it.
        std::ofstream(dir.path() + "/content/scenes/Inline.json") << R"({"objects": [{"id": 1, "name": "A", "layer": 31,
            "components": [{"type": "Gauge", "count": -2147483648, "level": 255, "mode": 2,
                            "changed": [{"target": 1, "component": "Gauge", "method": "Reset"}]}]}]})";
    }
    testkit::TestEngine local(dir.path() + "/content");
    Scene s("Inline", -1);
    ContentLoader::LoadScene(s, "scenes/Inline.json");
    // The file holds a single object, so the first one is it.
    auto* g = s.objects().front()->GetComponent<Gauge>();
    EXPECT_EQ(s.objects().front()->layer, 31);
    EXPECT_EQ(g->count, -2147483648);
    EXPECT_EQ(g->level, 255);
    EXPECT_EQ(g->mode, GaugeMode::Fast);
    // The listener targets id 1, the object that carries it, so a reference to its own object has
    // to resolve as well.
    EXPECT_EQ(g->changed.persistentCount(), 1);
}

}  // namespace
