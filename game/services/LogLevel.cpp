/*
 * Translates levels to the names used in log lines, and the engine's log types to levels.
 */
#include "game/services/LogLevel.h"

namespace peckish {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::None:
            return "None";
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    // Reached only by a number that is no enumerator.
    return "Debug";
}

LogLevel LevelOf(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
            return LogLevel::Error;
        case engine::LogType::Assert:
            // Asserts rank as Debug, so a mask of Error alone stops them.
            return LogLevel::Debug;
        case engine::LogType::Warning:
            return LogLevel::Warning;
        case engine::LogType::Log:
            return LogLevel::Info;
        // Shares the level of Error, so masks cannot separate the two.
        case engine::LogType::Exception:
            return LogLevel::Error;
    }
    return LogLevel::Debug;
}

}  // namespace peckish
