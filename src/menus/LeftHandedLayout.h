// Mirrors on-screen controls left to right for a left-handed player (the "LeftHanded" setting of
// the settings panel): each direct child of the listed roots swaps its horizontal anchors, pivot
// and position, and so does each listed control, so the joystick moves to the right edge and the
// action buttons to the left. Runs
// once at Start, before the first layout of the gameplay screen.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class LeftHandedLayout : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> roots;  // HUD groups whose children are mirrored
    // Controls mirrored themselves: those that sit outside the groups (the joystick and the form
    // buttons that every form shares).
    std::vector<engine::Ref<engine::GameObject>> controls;

    void Start() override;
    // Mirrors the children of every root, whatever the setting (the layout tests call it directly).
    void Mirror();

    FIELDS(LeftHandedLayout, roots, controls)
};
