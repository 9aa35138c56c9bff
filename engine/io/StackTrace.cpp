/*
 * Records return addresses with backtrace and turns them into text, one symbol per line, only when
 * asked.
 */
#include <execinfo.h>

#include <cstdlib>

#include "engine/io/Log.h"

namespace engine {

StackTrace StackTrace::Capture(int skip) {
    void* frames[48];
    int count = backtrace(frames, 48);
    // This function's own frame goes too.
    const int first = skip + 1;
    StackTrace trace;
    // With skip 1 and 10 frames captured, first is 2 and 8 remain; too few frames leave the trace
    // empty.
    if (count > first) trace.frames.assign(frames + first, frames + count);
    return trace;
}

std::string StackTrace::Text() const {
    if (frames.empty()) return {};
    char** symbols = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
    std::string text;
    for (size_t i = 0; i < frames.size() && symbols; ++i) {
        text += symbols[i];
        text += '\n';
    }
    std::free(symbols);
    return text;
}

}  // namespace engine
