/*
 * Blocks the calling thread, running frames back to back until one declines.
 */
#include "engine/io/MainLoop.h"

namespace engine {

bool MainLoop::Run(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    if (done) done();
    return true;
}

}  // namespace engine
