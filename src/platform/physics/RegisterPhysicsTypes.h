// Registers the physics component types (rigid body, colliders, vehicle) for content, once at start-up.
#pragma once

namespace engine {
void RegisterPhysicsTypes();
}
