/*
 * A press claims the pedal for its pointer, so a second finger's press or release leaves it held.
 */
#include "platform/input/VehiclePedal.h"

namespace engine {

void VehiclePedal::OnPointerDown(const PointerEvent& e) {
    if (held_) return;  // already held by another finger
    pointer_ = e.pointerId;
    held_ = true;
}

void VehiclePedal::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId == pointer_) held_ = false;
}

void VehiclePedal::OnDisable() { held_ = false; }

}  // namespace engine
