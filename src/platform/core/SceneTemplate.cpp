#include "platform/core/SceneTemplate.h"

#include <nlohmann/json.hpp>

namespace engine {

SceneTemplate::SceneTemplate(std::string contentPath, nlohmann::json doc)
    : path_(std::move(contentPath)), doc_(std::make_unique<nlohmann::json>(std::move(doc))) {}
SceneTemplate::~SceneTemplate() = default;

}  // namespace engine
