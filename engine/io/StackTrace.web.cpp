#include "engine/io/Log.h"

// WebAssembly code cannot walk its own stack; the browser's console shows where a message came from.

namespace engine {

StackTrace StackTrace::Capture(int) {
    return {};
}

std::string StackTrace::Text() const {
    return {};
}

}  // namespace engine
