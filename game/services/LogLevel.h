#pragma once
// Levels of the diagnostics chain, used as bit masks: a level passes a mask when it has no bit
// outside it.

#include <cstdint>

#include "engine/io/Log.h"

namespace peckish {

enum class LogLevel : uint8_t { None = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

inline bool LevelPasses(LogLevel level, LogLevel mask) {
    return (static_cast<uint8_t>(level) & ~static_cast<uint8_t>(mask)) == 0;
}

const char* LogLevelName(LogLevel level);
LogLevel LevelOf(engine::LogType type);

}  // namespace peckish
