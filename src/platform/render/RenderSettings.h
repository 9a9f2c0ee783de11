// Ambient light and linear fog of one scene, read from the "render" block of the scene's settings:
//   "render": {"ambient": [0.4, 0.4, 0.45], "fog": true, "fogColor": [0.6, 0.7, 0.8],
//              "fogStart": 30, "fogEnd": 200, "sky": true, "skyTop": [0.2, 0.4, 0.8],
//              "skyHorizon": [0.7, 0.8, 0.9], "skyGround": [0.3, 0.3, 0.3]}
// With "sky" on, cameras that clear draw a gradient behind the world instead of their flat colour:
// skyGround below the horizon, skyHorizon at it, fading to skyTop overhead, with a glow towards the sun.
// A scene service, so headless runs and the GL renderer see the same values.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Service.h"

namespace engine {

class RenderSettings : public Service {
public:
    explicit RenderSettings(Scene& scene);

    Color ambientLight{0.35f, 0.37f, 0.42f, 1.f};  // added to every lit surface, 0..1 per channel
    bool fog = false;
    Color fogColor{0.6f, 0.68f, 0.78f, 1.f};
    float fogStartDistance = 30.f;   // metres from the camera where fog begins, >= 0
    float fogEndDistance = 300.f;    // metres where fog is complete, > fogStartDistance
    bool sky = false;
    Color skyTopColor{0.22f, 0.42f, 0.78f, 1.f};      // straight up
    Color skyHorizonColor{0.68f, 0.78f, 0.88f, 1.f};  // at eye level; the fog colour should match it
    Color skyGroundColor{0.32f, 0.33f, 0.35f, 1.f};   // below the horizon, where no ground is drawn
};

}  // namespace engine
