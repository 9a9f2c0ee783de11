/*
 * Turns rig JSON into an Avatar in one pass, throwing ContentError at the first member it does not
 * accept, so a caller gets a whole rig or none; members left out keep their empty strings.
 */
#include "platform/animation/Avatar.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

namespace engine {

std::shared_ptr<Avatar> Avatar::FromJson(const std::string& text) {
    // The false turns off the parser's own exceptions: bad syntax gives a discarded value instead,
    // reported as a ContentError.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw ContentError("not a JSON object");
    auto avatar = std::make_shared<Avatar>();
    for (auto& [key, value] : j.items()) {
        if (key == "root") {
            if (!value.is_string()) throw ContentError("\"root\": expected a node name");
            avatar->root = value.get<std::string>();
        } else if (key == "bones") {
            if (!value.is_object()) throw ContentError("\"bones\": expected an object of bone names");
            for (auto& [bone, node] : value.items()) {
                HumanBodyBones b;
                // ENUM_NAMES leaves out LastBone, so it is no bone name here and cannot index past
                // the array.
                if (!EnumFromName(bone, b)) throw ContentError("\"bones\": no humanoid bone \"" + bone + "\"");
                if (!node.is_string()) throw ContentError("\"bones\".\"" + bone + "\": expected a node name");
                avatar->bones[size_t(b)] = node.get<std::string>();
            }
        } else {
            throw ContentError("unknown member \"" + key + "\"");
        }
    }
    return avatar;
}

}  // namespace engine
