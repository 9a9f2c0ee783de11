// The placement search both enemy spawners use: a random point near a centre, moved onto the
// nav-mesh, kept only when it lies at least a minimum distance from the centre. Runs when a spawner
// places an enemy.
#pragma once

#include "platform/core/Math.h"

class SpawnPlacement {
public:
    // Most fresh candidates one placement may try before the spawner gives up for now: a level with
    // no nav-mesh point far enough from the centre must not hang the frame.
    static constexpr int kMaxTries = 200;

    // One candidate: the nav-mesh point nearest (within `radius`) to centre + a random point of the
    // ball of `radius`, when it lies at least `minDistance` from `centre`; otherwise the zero vector,
    // which is also what a point exactly at the world origin reads as.
    static engine::Vector3 Search(const engine::Vector3& centre, float radius, float minDistance);
    // Up to `tries` candidates; false when none was usable.
    static bool Find(const engine::Vector3& centre, float radius, float minDistance, int tries, engine::Vector3& out);
};
