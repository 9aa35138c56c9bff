#pragma once
// Writes a run down as it plays, as a script the program replays headless (--replay): the run's
// settings and the store it started from first, then each frame's length and real-time clock, the
// drawable size when it changes, every input the frame took (before an ad overlay could capture it)
// and the focus changes, ad commands and window close, each with its frame. The file is flushed
// after every frame, so a run that crashes leaves a record up to its last whole frame.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/io/Input.h"

namespace peckish::app {

struct Options;

class RunRecorder {
public:
    // Creates (or truncates) the file; null with `error` set when it cannot be written.
    static std::unique_ptr<RunRecorder> Create(const std::string& path, std::string* error);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The run's settings, one a line ("seed 7"), as the settings table writes them from the options
    // the run was set up with; the last is the store the run starts from ("prefs {...}").
    void Settings(const Options& options);
    // "FRAME what", for the events that carry nothing more ("pause", "ad close", "quit").
    void Event(int64_t frame, const char* what);
    void Input(int64_t frame, const engine::InputEvent& event);
    void Clock(int64_t frame, double delta, double realtime);
    // "FRAME screen W H DPI" when the engine's drawable size or dpi differ from the last one written.
    void ScreenIfChanged(int64_t frame);
    // Flushes what the frame wrote.
    void EndFrame();
    // Closes the file; false when the record could not be written in full (logged when it happened).
    bool Close();

private:
    explicit RunRecorder(std::FILE* file, std::string path);
    void Line(const std::string& text);

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    int m_width = 0, m_height = 0;
    float m_dpi = 0;
};

}  // namespace peckish::app
