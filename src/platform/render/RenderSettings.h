// Ambient light and linear fog of one scene, read from the "render" block of the scene's settings:
//   "render": {"ambient": [0.4, 0.4, 0.45], "fog": true, "fogColor": [0.6, 0.7, 0.8],
//              "fogStart": 30, "fogEnd": 200}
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
};

}  // namespace engine
