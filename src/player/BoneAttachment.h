// Rides an object (gun, sword, hit box) on a bone of a model that is built only when the model's
// object wakes: when it starts (before the first frame it runs), the object moves under the named
// bone below `searchRoot`, keeping its authored local position, rotation and scale.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class BoneAttachment : public engine::Component {
public:
    std::string bone;                          // node name of the bone, e.g. "Hand.R"
    engine::Ref<engine::Transform> searchRoot; // where to look for it; empty: this object's parent

    void Start() override;
    bool attached() const { return attached_; }

    FIELDS(BoneAttachment, bone, searchRoot)

private:
    bool attached_ = false;
};
