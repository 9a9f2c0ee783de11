// Makes the animation module known to content: the Animator component, the clip, controller and
// rig asset loaders, and the animator line of `dump` / `tree`. Called once at start-up
// (app/RegisterTypes.cpp).
#pragma once

namespace engine {
void RegisterAnimationTypes();
}
