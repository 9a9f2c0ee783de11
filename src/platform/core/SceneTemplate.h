// An object template (content/templates/*.json): the same object format as a scene file, with one
// root object. It is compiled once into a prototype (its objects built asleep in a scene of their
// own, types resolved and fields read); Instantiate copies the prototype, touching no JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

class SceneTemplate {
public:
    SceneTemplate(std::string contentPath, nlohmann::json doc);
    ~SceneTemplate();
    SceneTemplate(const SceneTemplate&) = delete;
    SceneTemplate& operator=(const SceneTemplate&) = delete;

    const std::string& path() const { return path_; }

    // Builds the prototype on first use; throws ContentError (again on every later call) when the
    // content is bad. Nothing is built in any loaded scene.
    void Compile() const;
    bool compiled() const { return prototype_ != nullptr; }
    // The compiled objects, root first and each parent before its children (tests, tools).
    const Scene& prototype() const;

    // Copies the prototype into `scene` and returns the new root. The caller holds the scene's
    // activation back (nothing wakes here). Throws ContentError when the template does not compile,
    // before anything is made.
    GameObject* CloneInto(Scene& scene) const;
    // Puts the prototype's authored state back on an earlier copy (a pooled object handed out
    // again): each object's tag, layer, local pose and active flag (the root's flag excepted), each
    // component's enabled flag and fields, references re-aimed into the copy. Objects and components
    // added to the copy since it was made are left as they are. False, with nothing changed, when
    // the copy no longer has the prototype's objects and components. `scratch` is working room the
    // caller keeps, so a restore allocates nothing once it has grown.
    bool RestoreInto(GameObject& root, std::vector<GameObject*>& scratch) const;

private:
    std::string path_;
    mutable std::unique_ptr<nlohmann::json> doc_;  // dropped once compiled
    mutable std::unique_ptr<Scene> prototype_;
    mutable std::string error_;  // why the compile failed, when it did
};

}  // namespace engine
