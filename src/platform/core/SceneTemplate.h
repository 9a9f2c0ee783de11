// An object template (content/templates/*.json): the same object format as a scene file, with one
// root object. Instantiate builds a fresh copy of its objects; templates can nest templates.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneTemplate {
public:
    SceneTemplate(std::string contentPath, nlohmann::json doc);
    ~SceneTemplate();
    const std::string& path() const { return path_; }
    const nlohmann::json& doc() const { return *doc_; }

private:
    std::string path_;
    std::unique_ptr<nlohmann::json> doc_;
};

}  // namespace engine
