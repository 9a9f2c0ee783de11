/*
 * Holds the layer names, the layer collision matrix and the starting gravity, and turns layer
 * names into numbers and masks. Settings start from built-in values, and a JSON file is read over
 * a copy of them that is used only if the whole file is good. Current() caches the result per
 * content folder, and the LayerMask lookups go through it, so names resolve against the folder in
 * use at the time of the call.
 */
#include "platform/physics/PhysicsLayers.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

// Layers without a name here, such as 3, stay empty strings, which the name lookups skip.
PhysicsSettings::PhysicsSettings() {
    layerNames[0] = "Default";
    layerNames[1] = "TransparentFX";
    layerNames[kIgnoreRaycastLayer] = "Ignore Raycast";
    layerNames[4] = "Water";
    layerNames[5] = "UI";
    collisionMatrix.fill(~0u);
}

// Writes both halves of the matrix so that LayersCollide(a, b) equals LayersCollide(b, a). Turning
// off 8 and 9 clears bit 9 of entry 8 and bit 8 of entry 9. Numbers wrap to 0..31, so 33 means
// layer 1.
void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        collisionMatrix[a] |= 1u << b;
        collisionMatrix[b] |= 1u << a;
    } else {
        collisionMatrix[a] &= ~(1u << b);
        collisionMatrix[b] &= ~(1u << a);
    }
}

namespace {
// Accepts a layer as a number or a name and gives -1 for anything else. If two layers share a
// name, the lower number wins.
int LayerIn(const PhysicsSettings& s, const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int n = j.get<int>();
        return n >= 0 && n < PhysicsSettings::kLayers ? n : -1;
    }
    if (j.is_string())
        for (int i = 0; i < PhysicsSettings::kLayers; ++i)
            if (!s.layerNames[i].empty() && s.layerNames[i] == j.get<std::string>()) return i;
    return -1;
}
}  // namespace

// {"gravity": [0, -9.81, 0], "layers": {"8": "LooseBody"}, "ignoredLayerPairs": [["A", "B"], [8, 9]]}
PhysicsSettings PhysicsSettings::FromFile(const std::string& fullPath, const std::string& displayPath) {
    PhysicsSettings s;
    std::ifstream in(fullPath);
    if (!in) {
        Log::Error(displayPath + ": cannot be read; every layer collides with every other");
        return s;
    }
    // Filled apart from s, so an error halfway drops everything read so far: a valid gravity
    // followed by a bad pair still gives the built-in gravity.
    PhysicsSettings read;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("expected an object");
        if (auto g = j.find("gravity"); g != j.end()) {
            if (!g->is_array() || g->size() != 3 || !(*g)[0].is_number() || !(*g)[1].is_number() || !(*g)[2].is_number())
                throw std::runtime_error("\"gravity\": expected [x, y, z]");
            read.gravity = Vector3((*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>());
        }
        if (auto l = j.find("layers"); l != j.end()) {
            if (!l->is_object()) throw std::runtime_error("\"layers\": expected an object of layer numbers to names");
            for (auto& [key, name] : l->items()) {
                size_t used = 0;
                int n = -1;
                try {
                    n = std::stoi(key, &used);
                } catch (...) {
                }
                // stoi stops at the first character it can't use, so "8x" gives 8 with used at 1
                // of 2 and is refused. Text with no number leaves n at -1.
                if (used != key.size() || n < 0 || n >= kLayers)
                    throw std::runtime_error("\"layers\": \"" + key + "\" is not a layer number 0 to 31");
                if (!name.is_string()) throw std::runtime_error("\"layers\".\"" + key + "\": expected a name");
                read.layerNames[n] = name.get<std::string>();
            }
        }
        // Read after "layers", whatever their order in the file, so that pairs can use names the
        // same file defines.
        if (auto p = j.find("ignoredLayerPairs"); p != j.end()) {
            if (!p->is_array()) throw std::runtime_error("\"ignoredLayerPairs\": expected an array of pairs");
            for (size_t i = 0; i < p->size(); ++i) {
                const auto& pair = (*p)[i];
                int a = pair.is_array() && pair.size() == 2 ? LayerIn(read, pair[0]) : -1;
                int b = pair.is_array() && pair.size() == 2 ? LayerIn(read, pair[1]) : -1;
                if (a < 0 || b < 0)
                    throw std::runtime_error("\"ignoredLayerPairs\"[" + std::to_string(i) +
                                             "]: expected two layer names or numbers 0 to 31");
                read.SetLayerCollision(a, b, false);
            }
        }
    } catch (const std::exception& e) {
        Log::Error(displayPath + ": " + e.what() + "; every layer collides with every other");
        return s;
    }
    return read;
}

const PhysicsSettings& PhysicsSettings::Current() {
    static PhysicsSettings builtIn;
    static PhysicsSettings cached;
    static std::string cachedFolder;
    static bool loaded = false;
    // Without an engine or a content folder the cache is left alone, so a later call with a folder
    // still loads its file.
    if (!Engine::HasCurrent() || Engine::Current().config().contentDir.empty()) return builtIn;
    const std::string& folder = Engine::Current().config().contentDir;
    // Read again only when the folder changes; an edit to the file in the same folder goes
    // unnoticed. The returned reference is to the cache itself, so its contents change with the
    // folder.
    if (!loaded || folder != cachedFolder) {
        std::string path = folder + "/physics.json";
        // The file is optional: opening it first keeps a folder without one from logging
        // FromFile's error.
        cached = std::ifstream(path) ? FromFile(path, "content/physics.json") : PhysicsSettings();
        cachedFolder = folder;
        loaded = true;
    }
    return cached;
}

int LayerMask::NameToLayer(std::string_view name) {
    const PhysicsSettings& s = PhysicsSettings::Current();
    for (int i = 0; i < PhysicsSettings::kLayers; ++i)
        if (!s.layerNames[i].empty() && s.layerNames[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= PhysicsSettings::kLayers) return {};
    return PhysicsSettings::Current().layerNames[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l < 0) Log::Warning("Physics: no layer is named \"" + std::string(n) + "\"");
        else mask |= 1 << l;
    }
    return mask;
}

}  // namespace engine
