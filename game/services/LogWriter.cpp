/*
 * Appends log lines to a file named after the day the writer was made. WriteLog only posts a job
 * to the worker; the job adds the stack text and calls Write, which appends the line and flushes
 * it. The first failure sets a flag that stops further writing and leaves a message for
 * TakeFailures to collect. The lock order is _locker, then m_stateLock, because Write calls Fail
 * while holding _locker.
 */
#include "game/services/LogWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/io/Application.h"
#include "engine/io/WallClock.h"

namespace peckish {

std::mutex LogWriter::_locker;

LogWriter::LogWriter() {
    _logPath = (engine::Application::persistentDataPath() / "log").string() + "/";
    engine::LocalDateTime now = engine::WallClock::Now();
    std::string date = fmt::format("{:04}{:02}{:02}", now.year, now.month, now.day);
    std::string name = _logFileName;
    // The name must contain "{0}": if find met none, replace would throw.
    name.replace(name.find("{0}"), 3, date);
    _logFilePath = _logPath + name;
    std::error_code ec;
    // An error here is not reported by itself; a missing directory makes the fopen below fail, and
    // that is reported.
    std::filesystem::create_directories(_logPath, ec);
    _fs = std::fopen(_logFilePath.c_str(), "ab");
    if (!_fs) Fail("cannot open the log file " + _logFilePath + ": " + std::strerror(errno));
}

LogWriter::~LogWriter() {
    // Queued jobs use this object and its file, so they are drained before Release closes it; a
    // line written after that would count as lost.
    m_worker.Drain();
    Release();
}

void LogWriter::Fail(std::string message) {
    // The first failure is reported and the writer stops writing: a broken file is not retried line
    // after line, and its reports cannot feed themselves.
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (m_failed) return;
    m_failed = true;
    m_failures.push_back(std::move(message) + "; the log file is no longer written");
}

bool LogWriter::failed() {
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_failed;
}

std::vector<std::string> LogWriter::TakeFailures() {
    std::lock_guard<std::mutex> lock(m_stateLock);
    std::vector<std::string> out;
    out.swap(m_failures);
    return out;
}

void LogWriter::WriteLog(const std::string& msg, LogLevel level) {
    WriteLog(msg, level, {});
}

void LogWriter::WriteLog(const std::string& msg, LogLevel, engine::StackTrace stack) {
    m_worker.Post([this, text = msg, stack = std::move(stack)]() mutable {
        AppendStack(text, stack);
        Write(text, LogLevel::None);
    });
}

void LogWriter::Write(const std::string& msg, LogLevel) {
    std::lock_guard<std::mutex> lock(_locker);
    if (failed()) return;
    if (!_fs) {
        Fail("the log file is closed; a line was lost");
        return;
    }
    bool ok = std::fwrite(msg.data(), 1, msg.size(), _fs) == msg.size();
    ok = ok && std::fputc('\n', _fs) != EOF;
    // Flushing after each line hands it to the system at once, so a crash of the game does not
    // lose it in the buffer.
    ok = ok && std::fflush(_fs) == 0;
    if (!ok) Fail("cannot write the log file " + _logFilePath + ": " + std::strerror(errno));
}

void LogWriter::Release() {
    std::lock_guard<std::mutex> lock(_locker);
    if (_fs) {
        std::fclose(_fs);
        _fs = nullptr;
    }
}

void LogWriter::Drain() {
    m_worker.Drain();
}

void LogWriter::AppendStack(std::string& text, const engine::StackTrace& stack) {
    // Lines come from a few call sites again and again: each return address is named once.
    for (void* frame : stack.frames) {
        auto it = m_symbols.find(frame);
        if (it == m_symbols.end()) {
            engine::StackTrace one{{frame}};
            it = m_symbols.emplace(frame, one.Text()).first;
        }
        text += it->second;
    }
}

}  // namespace peckish
