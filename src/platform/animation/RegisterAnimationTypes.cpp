/*
 * Hooks the Animator component, three asset loaders and a state describer into the engine's
 * registries. Each loader reads from the full path and names the content path in its errors.
 * Controllers and rigs are read whole as text and then parsed, while clips go to the glTF reader
 * by file and animation name. A ContentError on the way is caught and thrown again with the
 * display path in front.
 */
#include "platform/animation/RegisterAnimationTypes.h"

#include <fstream>
#include <sstream>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Avatar.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

namespace {

// Binary mode keeps the bytes as they are on disk. Failing to open throws ContentError too, so the
// loaders' catch adds the path to it.
std::string ReadText(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw ContentError("cannot read the file");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "animation/controllers/Robot.json: REASON"
ContentError InFile(const std::string& contentPath, const ContentError& e) {
    std::string line = Assets::DisplayPath(contentPath);
    line.append(": ").append(e.what());
    return ContentError(line);
}

}  // namespace

void RegisterAnimationTypes() {
    TypeRegistry::RegisterComponent<Animator>();
    // "models/Robot.gltf#Punch" names one animation of a model file; without "#NAME", its first.
    Assets::RegisterLoader<AnimationClip>([](const std::string& contentPath, const std::string& fullPath) {
        const std::string_view full(fullPath);
        // The last '#' splits: "a/Robot.gltf#Punch" gives "a/Robot.gltf" and "Punch". Without one,
        // hash is npos, so substr(0, npos) keeps the whole path and the name is empty.
        const auto hash = full.rfind('#');
        std::string file(full.substr(0, hash));
        std::string name(hash == std::string_view::npos ? std::string_view() : full.substr(hash + 1));
        try {
            return AnimationClip::LoadGltf(file, name);
        } catch (const ContentError& e) {
            throw InFile(contentPath, e);
        }
    });
    Assets::RegisterLoader<AnimatorController>([](const std::string& contentPath, const std::string& fullPath) {
        try {
            return AnimatorController::FromJson(ReadText(fullPath));
        } catch (const ContentError& e) {
            throw InFile(contentPath, e);
        }
    });
    // `dump PATH` and `tree` show an animated object's base-layer state, for scripted runs.
    ScriptHooks::RegisterDescriber([](const GameObject& g, nlohmann::ordered_json& out) {
        const Animator* a = g.GetComponent<Animator>();
        if (!a || !a->controller) return;
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        nlohmann::ordered_json j;
        // Copied into the JSON because info only points at the state's strings, which need not
        // outlive the next animation phase.
        j["state"] = std::string(info.fullPath());
        j["normalizedTime"] = info.normalizedTime;
        out["animator"] = std::move(j);
    });
    Assets::RegisterLoader<Avatar>([](const std::string& contentPath, const std::string& fullPath) {
        try {
            return Avatar::FromJson(ReadText(fullPath));
        } catch (const ContentError& e) {
            throw InFile(contentPath, e);
        }
    });
}

}  // namespace engine
