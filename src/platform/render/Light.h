// A light of the scene. The renderer uses one directional light (the brightest enabled one) with an
// optional shadow map; other light kinds are kept for content but not drawn.
#pragma once

#include <vector>

#include "platform/core/FieldIO.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.f;        // multiplier, 0..8
    LightShadows shadows = LightShadows::Hard;
    float shadowStrength = 0.8f;  // 0 (no darkening) .. 1 (shadowed areas get ambient only)
    float range = 10.f;           // metres, point and spot lights

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    // The directional light the renderer uses; null when none is enabled.
    static Light* mainLight();

    // `type` is not authored: content uses that key for the component type, and only directional
    // lights are drawn.
    FIELDS(Light, color, intensity, shadows, shadowStrength, range)
};

}  // namespace engine

ENUM_NAMES(engine::LightType, Directional, Point, Spot)
ENUM_NAMES(engine::LightShadows, None, Hard, Soft)
