/*
 * Turns a run's settings and events into script lines and appends them to one stdio file.
 * Settings, events, inputs, clocks and screen sizes all go out through Line, and EndFrame flushes
 * them. They share m_failed: once a write, flush or close fails it stays set, the error is logged
 * once, later lines are dropped and Close returns false. Settings belongs before the first frame's
 * lines.
 */
#include "app/runner/RunRecorder.h"

#include <cerrno>
#include <cstring>

#include "app/runner/RunSettings.h"
#include "app/runner/Script.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"

namespace peckish::app {

namespace {

// Enough digits that the reader gets the same double or float back.
std::string Exact(double v) {
    // 17 significant digits identify a double: 0.1 is written as 0.10000000000000001.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Exact(float v) {
    // A float needs 9 digits; the cast to double changes no value.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

std::unique_ptr<RunRecorder> RunRecorder::Create(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "--record: cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it.
    std::unique_ptr<RunRecorder> recorder(new RunRecorder(file, path));
    recorder->Line("# A recorded run of Peckish; play it back with: peckish --headless --replay FILE");
    return recorder;
}

RunRecorder::RunRecorder(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path)) {}

RunRecorder::~RunRecorder() {
    Close();
}

bool RunRecorder::Close() {
    // fclose stands before the m_failed test so that the file is closed even after a failed write.
    // Clearing m_file makes a second call, such as the destructor's, return the same answer
    // without closing again. Write no line after this: Line checks m_failed, not the file.
    if (m_file && std::fclose(m_file) != 0 && !m_failed) {
        m_failed = true;
        engine::Log::Error("--record: the record " + m_path +
                           " could not be finished: " + std::strerror(errno));
    }
    m_file = nullptr;
    return !m_failed;
}

void RunRecorder::Line(const std::string& text) {
    if (m_failed) return;
    if (std::fputs(text.c_str(), m_file) < 0 || std::fputc('\n', m_file) < 0) {
        // The game goes on; the record is incomplete and says so once.
        m_failed = true;
        engine::Log::Error("--record: cannot write " + m_path + " any more: " + std::strerror(errno));
    }
}

void RunRecorder::Settings(const Options& options) {
    for (const RunSetting* s : LineSettings()) {
        // A setting without a value leaves no line.
        if (std::optional<std::string> value = s->onLine().write(options)) Line(s->line + " " + *value);
    }
    EndFrame();
}

void RunRecorder::Event(int64_t frame, const char* what) {
    Line(std::to_string(frame) + " " + what);
}

void RunRecorder::Input(int64_t frame, const engine::InputEvent& e) {
    std::string line = std::to_string(frame) + " " + ScriptVerb(e.type) + " ";
    switch (e.type) {
        case engine::InputEvent::Type::KeyDown:
        case engine::InputEvent::Type::KeyUp:
            Line(line + engine::KeyName(e.key));
            return;
        case engine::InputEvent::Type::Text:
            Line(line + QuoteToken(e.text));
            return;
        default:
            Line(line + Exact(e.position.x) + " " + Exact(e.position.y));
            return;
    }
}

void RunRecorder::Clock(int64_t frame, double delta, double realtime) {
    Line(std::to_string(frame) + " time " + Exact(delta) + " " + Exact(realtime));
}

void RunRecorder::ScreenIfChanged(int64_t frame) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float dpi = engine::Screen::dpi();
    // The stored size starts at zero, so the first real size is written.
    if (w == m_width && h == m_height && dpi == m_dpi) return;
    m_width = w;
    m_height = h;
    m_dpi = dpi;
    Line(std::to_string(frame) + " screen " + std::to_string(w) + " " + std::to_string(h) + " " + Exact(dpi));
}

void RunRecorder::EndFrame() {
    // fputs may only fill the buffer, so a full disk can first show here.
    if (!m_failed && std::fflush(m_file) != 0) {
        m_failed = true;
        engine::Log::Error("--record: cannot write " + m_path + " any more: " + std::strerror(errno));
    }
}

}  // namespace peckish::app
