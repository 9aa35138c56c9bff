/*
 * Gives level data a steady text form, with rounded numbers and JSON on one line.
 */
#include "game/level/DumpJson.h"

#include <cmath>

namespace peckish {

double DumpRound(float v) {
    double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    // Negative zero compares equal to zero, so -0.00001, which rounds to -0.0, is returned as 0.0.
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

std::string InlineJson(const nlohmann::ordered_json& j) {
    using Json = nlohmann::ordered_json;
    if (j.is_object()) {
        std::string out = "{";
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it != j.begin()) out += ", ";
            // The key goes through dump() as well, which adds its quotes and escapes.
            out += Json(it.key()).dump() + ": " + InlineJson(it.value());
        }
        return out + "}";
    }
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i)
            out += (i ? ", " : "") + InlineJson(j[i]);
        return out + "]";
    }
    return j.dump();
}

}  // namespace peckish
