// A dot on the minimap over the object it sits on: a flat coloured disc, child of the object, on the
// minimap's marker layer so only the map draws it. Nothing runs per frame (the disc rides along).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"

namespace engine {

class MinimapMarker : public Component {
public:
    Color color{1.f, 0.2f, 0.15f, 1.f};
    float size = 3.f;       // diameter on the map, metres, > 0
    float altitude = 30.f;  // metres above the object, so buildings do not hide it from the map camera

    void Awake() override;
    void OnDestroy() override;
    void OnReuse() override;  // a pooled object handed out again is back on the map
    // Takes the dot off the map at once (the object itself stays). The dot goes at the end of the
    // frame, except on a pooled object, which keeps it hidden for its next hand-out.
    void Remove();
    bool shown() const { return dot_ && dot_->activeSelf(); }

    FIELDS(MinimapMarker, color, size, altitude)
    METHODS(MinimapMarker, Remove)

private:
    Ref<GameObject> dot_;
};

}  // namespace engine
