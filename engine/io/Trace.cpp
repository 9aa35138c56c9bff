/*
 * Appends one JSON line per event to a file, to an in-memory string, or to both, from a single
 * process-wide state. Open closes the previous file first; after a failed write the file takes no
 * more lines, while the capture goes on, and Close reports the failure.
 */
#include "engine/io/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/io/Log.h"
#include "engine/io/Time.h"

namespace engine {

namespace {

struct TraceState {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;  // a line did not reach the file
    bool capture = false;
    std::string captured;
};

// Reads errno, so it must be called right after the call that failed.
void WriteFailed(TraceState& s) {
    if (s.failed) return;
    s.failed = true;
    Log::Error("--trace: cannot write " + s.path + " any more (" + std::strerror(errno) +
               "); the trace is cut here");
}

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
    Close();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write the trace file " + path;
        return false;
    }
    State().file = f;
    State().path = path;
    State().failed = false;
    return true;
}

bool Trace::Close() {
    TraceState& s = State();
    if (!s.file) return true;
    // fclose can still fail while flushing, so its result counts as a write too.
    if (std::fclose(s.file) != 0) WriteFailed(s);
    s.file = nullptr;
    return !s.failed;
}

bool Trace::enabled() {
    return State().file || State().capture;
}

void Trace::SetCapture(bool capture) {
    State().capture = capture;
    State().captured.clear();
}

const std::string& Trace::captured() {
    return State().captured;
}

void Trace::Write(std::string_view event, const nlohmann::ordered_json& fields) {
    TraceState& s = State();
    if (!s.file && !s.capture) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["frame"] = Time::frameCount();
    line["event"] = event;
    if (fields.is_object()) {
        // A field may not replace the line's own keys.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const std::string& key = it.key();
            // A field named "event" is written as "_event".
            line[key == "frame" || key == "event" ? "_" + key : key] = it.value();
        }
    }
    // Invalid UTF-8 is replaced; the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    // Flushing each line makes a full disk show at the line that hit it, and keeps earlier lines
    // if the process dies.
    if (s.file && !s.failed &&
        (std::fwrite(text.data(), 1, text.size(), s.file) != text.size() || std::fflush(s.file) != 0))
        WriteFailed(s);
    if (s.capture) s.captured += text;
}

}  // namespace engine
