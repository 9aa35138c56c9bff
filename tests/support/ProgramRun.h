#pragma once
// Runs the game program, as built, from a process test.

#include <string>

namespace peckish::test {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit on its own
    std::string err;  // what it printed on its standard error
};

// Runs build/app/peckish with `args` (words as a shell splits them), its standard output dropped;
// `env` goes to env(1) before the program ("-u DISPLAY", "NAME=value"). A run without --data keeps
// its data in a fresh folder of its own (XDG_DATA_HOME), never in the player's, and so never meets
// another run's lock on it. A run that reports a broken world fails the running test.
ProgramRun RunPeckish(const std::string& args, const std::string& env = "");

}  // namespace peckish::test
