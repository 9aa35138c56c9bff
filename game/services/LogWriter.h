#pragma once
// Appends lines to the dated log file "<data folder>/log/log_YYYYMMDD.txt" from a background worker
// (the engine's serial queue: a thread of its own, or the main loop in the browser). One lock for
// all writers keeps every line and the closing of the file whole. Failures are kept and reported on
// the main thread (ReportFailures), never from the worker.

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/io/SerialQueue.h"
#include "game/services/LogLevel.h"

namespace peckish {

class LogWriter {
public:
    LogWriter();
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Hands the line to the worker and returns at once.
    void WriteLog(const std::string& msg, LogLevel level);
    // The same with a stack trace the worker formats and appends (off the calling thread).
    void WriteLog(const std::string& msg, LogLevel level, engine::StackTrace stack);
    // Writes one line under the lock (the worker's job; also usable directly).
    void Write(const std::string& msg, LogLevel level);
    // Closes the file; later lines fail and are reported.
    void Release();
    void UpdateLog() {}
    // Waits until every handed-over line has been written (tests, shutdown).
    void Drain();
    // Failures seen since the last call (opening, writing), for the main thread to report.
    std::vector<std::string> TakeFailures();

    const std::string& logFilePath() const { return _logFilePath; }
    // After the first failure nothing more is written.
    bool failed();

private:
    void AppendStack(std::string& text, const engine::StackTrace& stack);
    void Fail(std::string message);

    std::string _logPath;
    std::string _logFileName = "log_{0}.txt";
    std::string _logFilePath;
    std::FILE* _fs = nullptr;
    static std::mutex _locker;

    std::mutex m_stateLock;  // the failure state, shared with the worker
    bool m_failed = false;
    std::vector<std::string> m_failures;
    std::unordered_map<void*, std::string> m_symbols;  // the worker's names of return addresses
    engine::SerialQueue m_worker;                      // last: its tasks use the members above
};

}  // namespace peckish
