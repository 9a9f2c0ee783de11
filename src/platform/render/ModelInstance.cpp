#include "platform/render/ModelInstance.h"

#include "platform/core/Scene.h"

namespace engine {

void ModelInstance::Awake() {
    if (!model || root_) return;
    root_ = model->Instantiate(scene(), &transform());
}

}  // namespace engine
