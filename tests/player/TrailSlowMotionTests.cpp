// The sword trail's animation events: the emit switch and the strike's slow motion, which must not
// undo a pause or the outcome panel's freeze, nor outlive a robot that is switched off mid-strike.
#include "CombatTestKit.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WeaponTrail.h"

namespace combatkit {
namespace {

// Gives each test a robot whose controller drives a WeaponTrail, so one action on the robot can be
// checked on two results: the trail's emit flag and the global Time::timeScale. Pause, resume and
// the outcome freeze write that same scale, which is why their order against a strike matters
// here.
class TrailTest : public CombatTest {
protected:
    // The blade hangs under the model, so moving the robot's root also moves the ribbon. One frame
    // runs after the wiring, before a test sends its first event.
    Robot MakeArmedRobot() {
        Robot r = MakeRobot();
        GameObject* blade = scene().CreateObject("Blade", &r.model->transform());
        blade->AddComponent<TrailRenderer>();
        trail = blade->AddComponent<WeaponTrail>();
        r.controller->Trail = trail;
        Step();
        return r;
    }
    // Belongs to the blade object and is null until MakeArmedRobot has run, so tests call that
    // first.
    WeaponTrail* trail = nullptr;
};

TEST_F(TrailTest, ShowTrailHalvesTheGameSpeedUntilHideTrailRestoresIt) {
    Robot r = MakeArmedRobot();
    // SendMessage finds the method by its name and passes the float on, so this covers the event
    // route; the parameterised cases below call the controller directly.
    r.root->SendMessage("ShowTrail", 0.5f);  // as the strike's animation event sends it
    EXPECT_TRUE(trail->emit());
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    const double before = Time::time;
    Step(60);
    EXPECT_NEAR(Time::time - before, 0.5, 1e-4) << "one real second is half a second of game time";
    r.root->SendMessage("HideTrail");
    EXPECT_FALSE(trail->emit());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

// What happens between a strike's ShowTrail(0.5) and its HideTrail, and the scale each step leaves.
enum class Step_ { Show, Hide, Pause, Resume, Freeze, DisableRobot, DeactivateRobot };
// scales[i] is what the game speed must be once steps[i] has been carried out, so both lists need
// the same length.
struct SlowCase {
    const char* name;
    std::vector<Step_> steps;
    std::vector<float> scales;  // Time::timeScale after each step
};

class SlowMotionAndFreezes : public TrailTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotionAndFreezes, TheTimeScaleAfterEachStep) {
    Robot r = MakeArmedRobot();
    const SlowCase& c = GetParam();
    // Stops before the loop could read past the end of a shorter scales list.
    ASSERT_EQ(c.steps.size(), c.scales.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        switch (c.steps[i]) {
            case Step_::Show: r.controller->ShowTrail(0.5f); break;
            case Step_::Hide: r.controller->HideTrail(); break;
            // Pause and Freeze make the same call and differ only in what a case says. Resume
            // writes 1 outright rather than the speed before the pause.
            case Step_::Pause: Application::SetTimeScale(0.f); break;   // the pause button
            case Step_::Resume: Application::SetTimeScale(1.f); break;  // its resume button
            case Step_::Freeze: Application::SetTimeScale(0.f); break;  // the outcome panel's freeze
            case Step_::DisableRobot: r.controller->SetEnabled(false); break;  // the robot dies
            case Step_::DeactivateRobot: r.root->SetActive(false); break;      // a transformation
        }
        // A frame runs before the check, so a scale that is only overwritten on the next frame is
        // caught too.
        Step();
        EXPECT_FLOAT_EQ(Time::timeScale, c.scales[i]) << c.name << ", after step " << i;
    }
}

// Together the cases say that ending a strike gives back full speed only if the strike's own speed
// is still in force. After Show, Pause, Hide the scale goes 0.5, 0, 0, and only Resume brings 1;
// after Show, DisableRobot it goes 0.5, 1, since no HideTrail follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowMotionAndFreezes,
    ::testing::Values(
        SlowCase{"strike alone", {Step_::Show, Step_::Hide}, {0.5f, 1.f}},
        SlowCase{"strike while paused keeps the pause", {Step_::Pause, Step_::Show, Step_::Hide}, {0.f, 0.f, 0.f}},
        SlowCase{"pause during a strike survives its end",
                 {Step_::Show, Step_::Pause, Step_::Hide, Step_::Resume}, {0.5f, 0.f, 0.f, 1.f}},
        SlowCase{"resume during a strike wins over it", {Step_::Show, Step_::Pause, Step_::Resume, Step_::Hide},
                 {0.5f, 0.f, 1.f, 1.f}},
        SlowCase{"the outcome freeze stays frozen", {Step_::Show, Step_::Freeze, Step_::Hide}, {0.5f, 0.f, 0.f}},
        SlowCase{"a strike cut short by death gives the speed back", {Step_::Show, Step_::DisableRobot},
                 {0.5f, 1.f}},
        SlowCase{"a strike cut short by a transformation gives the speed back",
                 {Step_::Show, Step_::DeactivateRobot}, {0.5f, 1.f}},
        SlowCase{"a freeze during a strike cut short stays", {Step_::Show, Step_::Freeze, Step_::DisableRobot},
                 {0.5f, 0.f, 0.f}}));

TEST_F(TrailTest, AStrikeNeverFreezesTheGameByItself) {
    Robot r = MakeArmedRobot();
    r.controller->ShowTrail(0.f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "a zero scale from an event would never reach its HideTrail";
    // Only the speed is refused; the ribbon still switches on.
    EXPECT_TRUE(trail->emit());
}

TEST_F(TrailTest, TheTrailStartsAfreshAtEachStrikeAndFadesAfterIt) {
    Robot r = MakeArmedRobot();
    auto* ribbon = trail->gameObject().GetComponent<TrailRenderer>();
    EXPECT_EQ(ribbon->positionCount(), 0) << "a weapon at rest leaves nothing";
    r.controller->ShowTrail(1.f);
    for (int i = 0; i < 10; ++i) {
        // Ten moves of 0.2 units should each leave a point; the check below allows for one fewer.
        r.root->transform().Translate({0.2f, 0, 0});
        Step();
    }
    const int during = ribbon->positionCount();
    EXPECT_GE(during, 9);
    r.controller->HideTrail();
    // Moves the blade after the switch-off, since a ribbon that was still emitting would add a
    // point here.
    r.root->transform().Translate({0.2f, 0, 0});
    Step();
    EXPECT_LE(ribbon->positionCount(), during) << "no new points once switched off";
    RunFor(1.f);
    EXPECT_EQ(ribbon->positionCount(), 0) << "the old points fade out";
    // Points left from an earlier strike are dropped when the next one starts.
    r.controller->ShowTrail(1.f);
    Step();
    r.controller->HideTrail();
    // No frame runs between this HideTrail and the next ShowTrail, so the earlier points have no
    // time to fade. If they were kept, point 0 could lie 5 units behind the blade.
    r.root->transform().Translate({5, 0, 0});
    r.controller->ShowTrail(1.f);
    Step();
    ASSERT_GE(ribbon->positionCount(), 1);
    EXPECT_NEAR(ribbon->GetPosition(0).x, trail->transform().position().x, 1e-4);
}

TEST_F(TrailTest, FootstepEventsPlayTheirSoundsOnceOnTheRobotsSource) {
    Robot r = MakeArmedRobot();
    auto* source = r.root->AddComponent<AudioSource>();
    // Keeps the source from starting by itself, so the play list holds only what the events cause.
    source->playOnAwake = false;
    r.controller->myAudio = source;
    // 4410 samples at 44100 per second make a clip of 0.1 s.
    const std::vector<float> quiet(4410, 0.1f);
    r.controller->leftFootStep = AudioClip::FromSamples("left", quiet, 44100);
    r.controller->rightFootStep = AudioClip::FromSamples("right", quiet, 44100);
    auto& audio = te.engine().GetService<AudioSystem>();
    // Empties the list so that entries 0 and 1 are the two footsteps.
    audio.ClearPlays();
    r.root->SendMessage("LeftFoot");
    r.root->SendMessage("Hit");  // a receiver that does nothing
    r.root->SendMessage("RightFoot");
    // Exactly two entries also shows that Hit added no sound.
    ASSERT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[0].clip, "left");
    EXPECT_EQ(audio.plays()[1].clip, "right");
    EXPECT_TRUE(audio.plays()[0].oneShot);
    EXPECT_EQ(audio.plays()[0].source, "Robot");
}

}  // namespace
}  // namespace combatkit
