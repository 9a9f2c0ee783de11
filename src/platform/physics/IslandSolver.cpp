/*
 * Levels the room of one solver's working lists with another's, list by list, so a later island
 * that fits the other solver also fits this one without growing.
 */
#include "platform/physics/IslandSolver.h"

namespace engine {

namespace {
template <class List>
void Match(List& mine, const List& theirs) {
    // Only capacity is compared and raised: a list that already has more room is left alone, so
    // calling it both ways between two solvers gives each list the larger room of the two.
    if (mine.capacity() < theirs.capacity()) mine.reserve(theirs.capacity());
}
}  // namespace

void IslandSolver::ReserveLike(const IslandSolver& other) {
    Match(m_tmpSolverBodyPool, other.m_tmpSolverBodyPool);
    Match(m_tmpSolverContactConstraintPool, other.m_tmpSolverContactConstraintPool);
    Match(m_tmpSolverNonContactConstraintPool, other.m_tmpSolverNonContactConstraintPool);
    Match(m_tmpSolverContactFrictionConstraintPool, other.m_tmpSolverContactFrictionConstraintPool);
    Match(m_tmpSolverContactRollingFrictionConstraintPool, other.m_tmpSolverContactRollingFrictionConstraintPool);
    Match(m_orderTmpConstraintPool, other.m_orderTmpConstraintPool);
    Match(m_orderNonContactConstraintPool, other.m_orderNonContactConstraintPool);
    Match(m_orderFrictionConstraintPool, other.m_orderFrictionConstraintPool);
    Match(m_tmpConstraintSizesPool, other.m_tmpConstraintSizesPool);
}

}  // namespace engine
