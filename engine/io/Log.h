#pragma once
// The engine log: every message goes to the handlers (the game's console and log file hook in here)
// and, unless muted, to standard error.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Kinds of log message, numbered as the game's log masks expect.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// The call stack of a logged message as return addresses; cheap to capture and to copy. Text()
// turns it into one frame a line (the slow part), on whichever thread needs the text.
struct StackTrace {
    std::vector<void*> frames;
    std::string Text() const;
    // The calling function's stack, leaving out its `skip` innermost frames (the caller itself with
    // skip 1). Empty where the platform cannot walk the stack (the browser).
    static StackTrace Capture(int skip);
};

class Log {
public:
    // Receives the message, its stack trace (one frame a line) and its kind.
    using Handler = std::function<void(const std::string& message, const std::string& stackTrace, LogType)>;
    // The same with the stack trace unformatted, for handlers that may format it later or elsewhere.
    using RawHandler = std::function<void(const std::string& message, const StackTrace& stackTrace, LogType)>;

    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Assertion(std::string_view message) { Write(LogType::Assert, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }
    // A tagged message reads "tag: message".
    static void Tagged(LogType type, std::string_view tag, std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Returns an id for RemoveHandler. Handlers run in the order they were added.
    static int AddHandler(Handler handler);
    static int AddRawHandler(RawHandler handler);
    static void RemoveHandler(int id);

    // Standard error echo (on by default; tests and headless runs may mute it).
    static void SetEcho(bool echo);
    // Whether the echo shows plain lines (Info) too, as it does by default; without them it shows
    // warnings, errors, assertions and exceptions only. The handlers still get every line.
    static void SetEchoPlainLines(bool echo);
    // Stack traces cost a few microseconds; they are captured only while a handler wants them.
    static void SetCaptureStackTraces(bool capture);
};

}  // namespace engine
