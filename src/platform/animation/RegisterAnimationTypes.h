// Makes the animation module known to content: the Animator component and the clip, controller
// and rig asset loaders. Called once at start-up (app/RegisterTypes.cpp).
#pragma once

namespace engine {
void RegisterAnimationTypes();
}
