// The minimap: a corner view of the level from straight above, drawn by the Camera on the same
// object, following a target. LateUpdate places the view after everything else has moved.
// MinimapMarker dots live on `markerLayer`, which only minimap cameras draw.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Camera;

class Minimap : public Component {
public:
    Ref<Transform> target;       // what the view follows; null holds the view where it is
    float height = 80.f;         // metres above the target, > 0
    bool rotateWithTarget = true;  // true: the target's heading points up on the map; false: north up
    static constexpr int markerLayer = 30;  // physics-free layer of the marker dots

    void SetTarget(Transform* t) { target = t; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    FIELDS(Minimap, target, height, rotateWithTarget)
    METHODS(Minimap, Refresh)

    // Takes the marker layer out of every other enabled camera and puts it into this map's camera.
    void Refresh();

private:
    Ref<Camera> camera_;
};

}  // namespace engine
