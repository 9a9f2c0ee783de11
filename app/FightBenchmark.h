// The gameplay benchmarks with a fight going on: the gameplay scene at level 1 with a number of
// enemies placed around the robot, chasing and shooting it (and lasting: they are given health
// enough to outlive any crossfire). Built once before the timed frames.
#pragma once

namespace engine {
class Engine;
}

namespace app {

// Loads the gameplay scene and starts it with a robot (and car and dino forms) that cannot die, so
// that the level is still being played however long a run lasts (a lost level ends in its panel,
// with the game paused).
bool SetUpLevel(engine::Engine& engine);

// SetUpLevel, then `enemies` enemies (robots, cars and heavies in turn) on the nav-mesh 25 to 60
// units from the robot, so the fight lasts the whole run.
bool SetUpFight(engine::Engine& engine, int enemies);

}  // namespace app
