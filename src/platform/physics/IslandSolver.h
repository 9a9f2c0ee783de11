// Bullet's sequential-impulse solver, one of several that solve a step's islands side by side (one
// per thread). Each keeps working lists sized for the largest island it has solved; sharing out the
// room keeps every solver from growing later on an island another has already met, so a steady
// scene allocates nothing on whichever thread its islands land.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

class IslandSolver : public btSequentialImpulseConstraintSolver {
public:
    // Grows each working list to at least the room the other solver's has.
    void ReserveLike(const IslandSolver& other);
};

}  // namespace engine
