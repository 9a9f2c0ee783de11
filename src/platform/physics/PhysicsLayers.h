// Physics layers 0..31: their names and which pairs of layers collide, read from content/physics.json
// when a scene's physics world is made. Queries and triggers filter with masks of these layers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

// A set of layers as bits (bit n = layer n), as authored in content: {"value": 1024}.
struct LayerMask {
    int value = 0;

    operator int() const { return value; }
    // Mask of the named layers; unknown names add nothing (and log a warning).
    static int GetMask(std::initializer_list<std::string_view> names);
    // Layer number of a name, -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // Name of a layer, empty when it has none.
    static std::string LayerToName(int layer);

    FIELDS(LayerMask, value)
};

// Layer names, collision matrix and gravity of new physics worlds.
class PhysicsSettings {
public:
    static constexpr int kLayers = 32;
    static constexpr int kIgnoreRaycastLayer = 2;  // left out of the default query mask

    std::array<std::string, kLayers> layerNames;
    std::array<uint32_t, kLayers> collisionMatrix;  // bit j of entry i: layers i and j collide
    Vector3 gravity{0.f, -9.81f, 0.f};              // m/s²

    PhysicsSettings();  // built-in names, every layer colliding with every other
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (collisionMatrix[a & 31] >> (b & 31)) & 1u; }

    // Reads a settings file; on a missing or bad file logs an error and keeps the built-in values.
    static PhysicsSettings FromFile(const std::string& fullPath, const std::string& displayPath);
    // The settings of the current engine's content folder (content/physics.json), read once per folder.
    static const PhysicsSettings& Current();
};

}  // namespace engine
