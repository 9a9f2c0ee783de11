// Builds objects from scene and template files (JSON). A file is
//   {"settings": {...}, "objects": [ {"id": 1, "name": "Player", "tag": "Player", "layer": 0,
//     "active": true, "parent": null, "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ {"type": "Velk_GameController", "enabled": true, "FIELD": VALUE, ...} ] },
//     {"id": 2, "template": "templates/Enemy.json", "parent": 1, "position": [...],
//      "overrides": {"COMPONENT": {"FIELD": VALUE}}} ]}
// References between objects are by id within the file. Bad content throws ContentError whose text
// names the file, object, component and field.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace engine {

class Scene;
class SceneTemplate;
class GameObject;
class Transform;

class ContentLoader {
public:
    // Reads content/<contentPath> into the (empty) scene; Awake / OnEnable run once all objects exist.
    // With activate false the objects stay asleep until scene.ResumeActivation (scene switches).
    static void LoadScene(Scene& scene, const std::string& contentPath, bool activate = true);
    // A new copy of the template's objects, awake unless the scene holds activation back; returns
    // its root. Throws ContentError, with nothing made, when the template does not compile.
    static GameObject* Instantiate(Scene& scene, const SceneTemplate& tpl, Transform* parent,
                                   const Vector3* position, const Quaternion* rotation);
    // Builds a template document's objects into `prototype`, which never wakes: one root, objects
    // in hierarchy order. A template that includes itself, directly or through others, is an error.
    static void CompileTemplate(const std::string& contentPath, const nlohmann::json& doc, Scene& prototype);
    // True while the template at this path is being compiled (a reference to it is not an inclusion).
    static bool IsCompiling(const std::string& contentPath);
    // Registers the engine's own asset kinds (templates) with Assets.
    static void RegisterCoreAssets();
};

}  // namespace engine
