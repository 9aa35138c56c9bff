/*
 * Hands the command line to the runner and returns its exit status.
 */
#include "app/runner/GameRunner.h"

int main(int argc, char** argv) {
    return peckish::app::Main(argc, argv);
}
