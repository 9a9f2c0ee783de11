/*
 * Connects rendering to the engine's registries, mostly through small functions that are handed
 * over and run later. The mesh and material loaders take a content path with an optional part
 * after '#', get the whole model through Assets and hand out one piece of it. Their failures are
 * thrown as ContentError, while the script command returns a failed CommandResult with the reason.
 */
#include "platform/render/RenderTypes.h"

#include <unistd.h>

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Minimap.h"
#include "platform/render/MinimapMarker.h"
#include "platform/render/ModelInstance.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderService.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WeaponTrail.h"

namespace engine {
namespace {

// "models/Robot.gltf#Body" names one part of a model file; the part is empty when there is no '#'.
std::pair<std::string, std::string> SplitPart(const std::string& contentPath) {
    // Splits at the first '#', so a later one stays in the part. A path ending in '#' gives an
    // empty part, which the callers treat like a path without one.
    auto hash = contentPath.find('#');
    if (hash == std::string::npos) return {contentPath, {}};
    return {contentPath.substr(0, hash), contentPath.substr(hash + 1)};
}

// Names are matched with exact case. Null for an unknown kind lets LoadMesh word the error.
std::shared_ptr<Mesh> PrimitiveMesh(const std::string& kind) {
    if (kind == "Box") return Primitives::Box();
    if (kind == "Sphere") return Primitives::Sphere();
    if (kind == "Capsule") return Primitives::Capsule();
    if (kind == "Cylinder") return Primitives::Cylinder();
    if (kind == "Cone") return Primitives::Cone();
    if (kind == "Plane") return Primitives::Plane();
    return nullptr;
}

std::shared_ptr<Mesh> LoadMesh(const std::string& contentPath, const std::string&) {
    // "primitives/Box" and friends need no file.
    if (contentPath.rfind("primitives/", 0) == 0) {
        // Skips the 11 characters of "primitives/", so "primitives/Box" leaves "Box".
        if (auto m = PrimitiveMesh(contentPath.substr(11))) return m;
        throw ContentError("no primitive mesh \"" + contentPath.substr(11) + "\"");
    }
    auto [file, part] = SplitPart(contentPath);
    auto model = Assets::Load<Model>(file);
    // Without a part the first mesh stands for the whole model; the others can be reached only by
    // name.
    if (part.empty()) {
        if (model->meshes.empty()) throw ContentError("model \"" + file + "\" has no mesh");
        return model->meshes.front();
    }
    if (auto m = model->FindMesh(part)) return m;
    throw ContentError("model \"" + file + "\" has no mesh \"" + part + "\"");
}

std::shared_ptr<Material> LoadMaterial(const std::string& contentPath, const std::string&) {
    auto [file, part] = SplitPart(contentPath);
    // There is no default as there is for meshes: a path without '#', or with nothing after it, is
    // an error before any model is loaded.
    if (part.empty()) throw ContentError("a material is named as \"models/FILE.gltf#MATERIAL\"");
    auto model = Assets::Load<Model>(file);
    if (auto m = model->FindMaterial(part)) return m;
    throw ContentError("model \"" + file + "\" has no material \"" + part + "\"");
}

CommandResult Screenshot(const std::vector<std::string>& args) {
    // A null `rs` also covers having no engine at all, so the next line reaches Current() only
    // when there is one.
    RenderService* rs = Engine::HasCurrent() ? Engine::Current().FindService<RenderService>() : nullptr;
    if (!rs || !Engine::Current().windowed()) return CommandResult::Fail("screenshot: not available in headless mode");
    if (args.size() != 1) return CommandResult::Fail("screenshot: expected one file name");
    const std::filesystem::path file(args[0]);
    // The comparison is exact, so "shot.PNG" is refused just as "shot.jpg" is.
    if (file.extension() != ".png")
        return CommandResult::Fail("screenshot: \"" + args[0] + "\" does not end in .png (only PNG is written)");
    std::error_code ec;
    // A bare name such as "shot.png" has no parent path; "." then stands for the working
    // directory.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // With an error code passed in, a failed lookup gives false instead of throwing, and ends in
    // the same message as a missing folder.
    if (!std::filesystem::is_directory(folder, ec))
        return CommandResult::Fail("screenshot: cannot write \"" + args[0] + "\": no folder \"" + folder.string() + "\"");
    // Checked now because the picture is taken later, when this command can no longer return a
    // failure to the script.
    if (access(folder.c_str(), W_OK) != 0)
        return CommandResult::Fail("screenshot: cannot write \"" + args[0] + "\": the folder is not writable");
    // Taken at the end of the coming frame, once the UI has drawn over the 3D view; the script waits
    // for it, so the lines after this one act on the scene only once it has been captured.
    rs->RequestScreenshot(args[0]);
    return CommandResult::Ok(1);
}

}  // namespace

void RegisterRenderTypes() {
    TypeRegistry::RegisterComponent<Camera>();
    TypeRegistry::RegisterComponent<Light>();
    TypeRegistry::RegisterComponent<MeshRenderer>();
    TypeRegistry::RegisterComponent<SkinnedMeshRenderer>();
    TypeRegistry::RegisterComponent<ModelInstance>();
    TypeRegistry::RegisterComponent<TrailRenderer>();
    TypeRegistry::RegisterComponent<WeaponTrail>();
    TypeRegistry::RegisterComponent<LineRenderer>();
    TypeRegistry::RegisterComponent<ParticleSystem>();
    TypeRegistry::RegisterComponent<Minimap>();
    TypeRegistry::RegisterComponent<MinimapMarker>();

    Assets::RegisterLoader<Model>([](const std::string& contentPath, const std::string& fullPath) {
        auto m = Model::Load(fullPath);
        auto slash = contentPath.find_last_of('/');
        // The name is the file name without its folders and last extension: "models/Robot.gltf"
        // becomes "Robot". Without a slash it starts at 0, and without a dot the npos length keeps
        // all of it.
        m->name = contentPath.substr(slash == std::string::npos ? 0 : slash + 1);
        m->name = m->name.substr(0, m->name.find_last_of('.'));
        return m;
    });
    Assets::RegisterLoader<Mesh>(LoadMesh);
    Assets::RegisterLoader<Material>(LoadMaterial);
    Assets::RegisterLoader<Texture2D>([](const std::string& contentPath, const std::string& fullPath) {
        auto t = Texture2D::LoadPng(fullPath);
        // With no '/', npos + 1 wraps round to 0 and the whole path is kept, so this needs no
        // separate case as above.
        t->name = contentPath.substr(contentPath.find_last_of('/') + 1);
        t->name = t->name.substr(0, t->name.find_last_of('.'));
        return t;
    });
    // Particles collide through the physics world's ray cast (solid colliders only, as particles
    // pass through trigger volumes).
    ParticleSystem::SetCollisionQuery([](Scene&, const Vector3& origin, const Vector3& direction, float maxDistance,
                                         int layerMask, ParticleRayHit& out) {
        // Between scene loads there may be no active scene, hence no physics world to ask.
        if (!Engine::HasCurrent() || !Engine::Current().scenes().activeScene()) return false;
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, hit, maxDistance, layerMask, QueryTriggerInteraction::Ignore))
            return false;
        out = {hit.gameObject(), hit.point, hit.normal, hit.distance};
        // A hit that has no game object counts as a miss, although `out` is already filled by
        // then.
        return out.object != nullptr;
    });
    ScriptHooks::RegisterCommand("screenshot", Screenshot);
}

}  // namespace engine
