/*
 * Routes log messages to the on-screen console and to a log file, with a separate level mask and
 * switch for either. Info, Log, Warning and Error go into the engine's log, and the handler
 * installed by EnsureInitialized brings the message back to Report, which decides where it goes.
 * Lines for the file get a time stamp and pass to a LogWriter created on first need, whose
 * collected failures return through the engine's log.
 */
#include "game/services/MDebug.h"

#include <fmt/format.h>

#include <cstdlib>

#include "engine/io/WallClock.h"
#include "game/services/ScreenDebug.h"

namespace peckish {

namespace {

struct State {
    bool initialized = false;
    int hook = 0;
    LogLevel screenLevels = LogLevel::Error;
    LogLevel writeLevels = LogLevel::Error;
    bool isOpenWrite = false;
    bool isOpenScreenDebug = true;
    std::unique_ptr<LogWriter> logWriter;
    bool reportingFailure = false;
};

constexpr const char* kWriterTag = "LogWriter: ";

// Allocated once and not deleted, so the exit handler registered in WriteLog can still use it
// while statics are being destroyed.
State& S() {
    static State* state = new State;
    return *state;
}

}  // namespace

void MDebug::EnsureInitialized() {
    State& s = S();
    if (s.initialized) return;
    s.initialized = true;
    // The raw form: the stack trace is formatted only where a line needs it, and for the file on
    // the writer's thread, so a logged line costs the caller little.
    s.hook = engine::Log::AddRawHandler([](const std::string& m, const engine::StackTrace& st,
                                           engine::LogType t) { Report(m, nullptr, &st, t); });
}

LogLevel& MDebug::CurrentScreenLevels() {
    EnsureInitialized();
    return S().screenLevels;
}

LogLevel& MDebug::CurrentWriteLevels() {
    EnsureInitialized();
    return S().writeLevels;
}

LogWriter* MDebug::writer() {
    return S().logWriter.get();
}

void MDebug::Info(const std::string& message) {
    EnsureInitialized();
    engine::Log::Info(message);
}

void MDebug::Log(const std::string& message) {
    EnsureInitialized();
    engine::Log::Info(message);
}

void MDebug::Warning(const std::string& message) {
    EnsureInitialized();
    engine::Log::Warning(message);
}

void MDebug::Error(const std::string& message) {
    EnsureInitialized();
    engine::Log::Error(message);
}

void MDebug::SetWriteLog(bool isOpen) {
    EnsureInitialized();
    S().isOpenWrite = isOpen;
}

void MDebug::SetScreenDebug(bool isOpen) {
    EnsureInitialized();
    S().isOpenScreenDebug = isOpen;
}

// Drains first, because a line still queued when the file closes would fail. The writer object
// stays in place, so a later line goes to the closed writer instead of creating a new one.
void MDebug::Release() {
    EnsureInitialized();
    if (S().logWriter) {
        S().logWriter->Drain();
        S().logWriter->Release();
    }
}

std::string MDebug::GetStacksInfo() {
    // Leaves out this operation and its caller.
    return engine::StackTrace::Capture(2).Text();
}

void MDebug::ProcessExceptionReport(const std::string& message, const std::string& stackTrace,
                                    engine::LogType kind) {
    Report(message, &stackTrace, nullptr, kind);
}

// Needs one of stackText and stack: with no text, stack is dereferenced, so it must not be null.
void MDebug::Report(const std::string& message, const std::string* stackText, const engine::StackTrace* stack,
                    engine::LogType kind) {
    State& s = S();
    LogLevel level = LevelOf(kind);
    if (LevelPasses(level, s.screenLevels) && s.isOpenScreenDebug) {
        std::string text = stackText ? *stackText : stack->Text();
        if (ScreenDebug* console = ScreenDebug::Instance())
            console->LogInfo(message + "\n" + text, text, kind);
    }
    // The writer's own failures are not written back to the file, so a broken file cannot feed itself.
    if (s.reportingFailure || message.rfind(kWriterTag, 0) == 0) return;
    if (LevelPasses(level, s.writeLevels) && s.isOpenWrite) {
        std::string line = std::string(" [SYS_") + LogLevelName(level) + "]: " + message + "\n";
        if (stackText) {
            WriteLog(line + *stackText, level);
        } else {
            // Passes a copy of the stack, since the worker may format it after the caller's own
            // object is gone.
            WriteLog(line, level, *stack);
        }
    }
}

// Skips the level masks and isOpenWrite, which only Report tests, and adds no separator after the
// stamp.
void MDebug::WriteLog(const std::string& message, LogLevel level) {
    WriteLog(message, level, {});
}

void MDebug::WriteLog(const std::string& message, LogLevel level, engine::StackTrace stack) {
    State& s = S();
    engine::LocalDateTime now = engine::WallClock::Now();
    // Pads with zeros to a fixed width: 9:07:02 and 45 ms become "09:07:02,045". The space that
    // opens Report's line separates the stamp from the tag.
    std::string stamp = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02},{:03}", now.year, now.month, now.day,
                                    now.hour, now.minute, now.second, now.millisecond);
    if (!s.logWriter) {
        s.logWriter = std::make_unique<LogWriter>();
        // Lines still queued when the program exits are written before it does.
        static bool drainAtExit = (std::atexit([] {
                                       // Looks the writer up at exit, so one registration also
                                       // serves a writer made after ResetForTests.
                                       if (S().logWriter) S().logWriter->Drain();
                                   }),
                                   true);
        (void)drainAtExit;
    }
    s.logWriter->WriteLog(stamp + message, level, std::move(stack));
    ReportWriterFailures();
}

void MDebug::ReportWriterFailures() {
    State& s = S();
    if (!s.logWriter || s.reportingFailure) return;
    std::vector<std::string> failures = s.logWriter->TakeFailures();
    // While this is set, messages reaching Report stop after the screen part, and a nested call
    // here returns at once.
    s.reportingFailure = true;
    for (const std::string& f : failures)
        engine::Log::Tagged(engine::LogType::Error, "LogWriter", f);
    s.reportingFailure = false;
}

// Leaves initialized and the hook as they are, since clearing the flag would install a second
// handler.
void MDebug::ResetForTests() {
    State& s = S();
    if (s.logWriter) s.logWriter->Drain();
    s.logWriter.reset();
    s.screenLevels = LogLevel::Error;
    s.writeLevels = LogLevel::Error;
    s.isOpenWrite = false;
    s.isOpenScreenDebug = true;
}

}  // namespace peckish
