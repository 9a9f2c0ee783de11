// ironhorn: the game. Windowed by default; --headless runs the same game without window, GL or
// audio device at a fixed frame time, optionally driven by a script.
#include "Runner.h"

int main(int argc, char** argv) { return app::Main(argc, argv); }
