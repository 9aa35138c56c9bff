#pragma once
// The static logging facade of the diagnostics chain. Its hook receives every message the engine
// logs and forwards it, by level masks and switches, to the on-screen console and the log file.
// The hook is installed on first use; no code of the game uses it, so the chain stays dormant.

#include <memory>
#include <string>

#include "game/services/LogLevel.h"
#include "game/services/LogWriter.h"

namespace peckish {

class MDebug {
public:
    static void Info(const std::string& message);
    static void Log(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void SetWriteLog(bool isOpen);
    static void SetScreenDebug(bool isOpen);
    static void Release();
    // The call stack, one frame a line, without this function and its caller.
    static std::string GetStacksInfo();
    static void ProcessExceptionReport(const std::string& message, const std::string& stackTrace,
                                       engine::LogType kind);
    static void WriteLog(const std::string& message, LogLevel level);

    static LogLevel& CurrentScreenLevels();
    static LogLevel& CurrentWriteLevels();
    static LogWriter* writer();
    // Reports the log writer's failures through the engine's error log; they are not written to
    // the file again, so a broken file cannot feed itself.
    static void ReportWriterFailures();
    // Back to the state of a first use (tests).
    static void ResetForTests();

private:
    static void EnsureInitialized();
    // The hook's work; the stack comes as text (a direct call) or as addresses (the engine's log).
    static void Report(const std::string& message, const std::string* stackText,
                       const engine::StackTrace* stack, engine::LogType kind);
    static void WriteLog(const std::string& message, LogLevel level, engine::StackTrace stack);
};

}  // namespace peckish
