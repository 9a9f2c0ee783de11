// The minimap of the game's own gameplay scene shows the player's form by its dot alone: from 90 m
// up the form's model would be a few pixels under that dot, and its parts as many draws of the map.
// The form's own view still draws every part.
#include <string>

#include <gtest/gtest.h>

#include "RealGameplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Minimap.h"
#include "player/Transformation.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

class GameplayMinimap : public RealGameplayTest {
protected:
    static bool Draws(const Camera& cam, const GameObject& g) { return (cam.cullingMask & (1 << (g.layer & 31))) != 0; }

    // Every mesh of the current form: its dot on the map only, its model in some other live view only.
    void ExpectShownByItsDotAlone(Transformation& forms, const char* formName) {
        SCOPED_TRACE(formName);
        GameObject* form = forms.currentPlayer.get();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->name, formName);
        ASSERT_TRUE(forms.map);
        const Camera* map = forms.map->GetComponent<Camera>();
        ASSERT_NE(map, nullptr);
        int dots = 0, parts = 0;
        for (MeshRenderer* r : form->GetComponentsInChildren<MeshRenderer>()) {
            const GameObject& g = r->gameObject();
            if (g.layer == Minimap::markerLayer) {
                ++dots;
                EXPECT_TRUE(Draws(*map, g)) << "the map draws the form's dot";
                continue;
            }
            ++parts;
            EXPECT_FALSE(Draws(*map, g)) << g.name << " is left out of the map";
            bool seen = false;
            for (Camera* cam : Camera::allCameras())
                if (cam != map && cam->isActiveAndEnabled() && Draws(*cam, g)) seen = true;
            EXPECT_TRUE(seen) << g.name << " is drawn by the form's own view";
        }
        EXPECT_EQ(dots, 1);
        EXPECT_GT(parts, 0) << "the form's model is built";
    }
};

TEST_F(GameplayMinimap, EachFormShowsOnTheMapByItsDotAndInItsViewByItsModel) {
    ASSERT_TRUE(Load(1));
    t.Step(2, kFrame);
    Transformation* forms = Transformation::Find();
    ASSERT_NE(forms, nullptr);
    ExpectShownByItsDotAlone(*forms, "Player");

    forms->TransformOptionOne();  // robot to car
    t.RunFor(Transformation::kSwitchSeconds + 0.5f, kFrame);
    ExpectShownByItsDotAlone(*forms, "Car");

    forms->TransformOptionOne();  // and back
    t.RunFor(Transformation::kSwitchSeconds + 0.5f, kFrame);
    forms->TransformOptionTwo();  // robot to dino
    t.RunFor(Transformation::kSwitchSeconds + 0.5f, kFrame);
    ExpectShownByItsDotAlone(*forms, "Dino");
}

}  // namespace
