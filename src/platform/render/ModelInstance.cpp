#include "platform/render/ModelInstance.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

void SetLayer(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (Transform* c : t.children()) SetLayer(*c, layer);
}

}  // namespace

void ModelInstance::Awake() {
    if (!model || root_) return;
    root_ = model->Instantiate(scene(), &transform());
    // The model's objects are on this object's layer, so a camera's culling mask takes or leaves
    // the placed model whole.
    if (GameObject* root = root_.get()) SetLayer(root->transform(), gameObject().layer);
}

}  // namespace engine
