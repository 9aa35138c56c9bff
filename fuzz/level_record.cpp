// Fuzz target of the level record reader. Any input either is refused with an error naming the
// record (and the field, when it got that far), or reads to a record whose written text reads back
// to the same record.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/level/LevelConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<peckish::LevelConfig> config =
        peckish::LevelConfig::Parse(text, "NewLevels/Config/fuzz", &error);
    if (!config) {
        if (error.rfind("NewLevels/Config/fuzz: ", 0) != 0) std::abort();
        return 0;
    }
    const std::string written = config->ToText();
    std::optional<peckish::LevelConfig> again = peckish::LevelConfig::Parse(written, "again", &error);
    if (!again || again->ToText() != written) std::abort();
    return 0;
}
