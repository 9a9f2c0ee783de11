// Places a model in a scene or template: when the object wakes, the model's object tree is built
// under it (once), on this object's layer. Content writes {"type": "ModelInstance", "model": "models/Robot.gltf"}.
#pragma once

#include "platform/core/FieldIO.h"
#include "platform/render/Model.h"

namespace engine {

class ModelInstance : public Component {
public:
    std::shared_ptr<Model> model;

    void Awake() override;
    GameObject* root() const { return root_.get(); }

    FIELDS(ModelInstance, model)

private:
    Ref<GameObject> root_;
};

}  // namespace engine
