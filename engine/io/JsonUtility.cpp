/*
 * Turns numbers and strings into JSON text for the header's Writer, and parses and checks JSON for
 * its Reader. The Append functions only add to the end of the output; the parsing and reading ones
 * return false on failure. The message Fail stores also stops a record, as Reader skips the
 * remaining fields once the error string is non-empty.
 */
#include "engine/io/JsonUtility.h"

#include <charconv>
#include <cstdio>

#include "engine/io/NumberText.h"

namespace engine::json_detail {

namespace {

bool ReadsBackAs(const std::string& text, float value) {
    double parsed = 0;
    return ReadDouble(text, &parsed) && static_cast<float>(parsed) == value;
}

}  // namespace

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::string text = ShortestText(value);
    // Readers parse numbers as doubles; the shortest float text nearly always survives that, and the
    // fallbacks keep the exceptions exact.
    if (!ReadsBackAs(text, value)) {
        // Nine significant digits tell any two floats apart, but parsing as double and then
        // narrowing rounds twice, so the result is checked again.
        char printed[64];
        int n = std::snprintf(printed, sizeof printed, "%.9g", static_cast<double>(value));
        text.assign(printed, static_cast<size_t>(n));
        // The double's own shortest text parses to exactly that double, which narrows back to the
        // float unchanged.
        if (!ReadsBackAs(text, value)) text = ShortestText(static_cast<double>(value));
    }
    out += text;
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    AppendShortest(out, value);
}

void AppendInteger(std::string& out, int64_t value) {
    char text[24];
    // The longest value, -9223372036854775808, takes 20 characters; to_chars writes no terminator,
    // hence the end pointer.
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendUnsigned(std::string& out, uint64_t value) {
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendString(std::string& out, const std::string& value) {
    // Bytes that are not UTF-8 become U+FFFD, so the output is always valid JSON.
    out += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ParseObject(const std::string& text, nlohmann::json& out, std::string* error) {
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = std::string("malformed JSON: ") + e.what();
        return false;
    }
    if (!out.is_object()) {
        if (error) *error = std::string("expected a JSON object, found ") + out.type_name();
        return false;
    }
    return true;
}

// Returns false so that callers can report and leave in one statement; 300 for a uint8_t field
// ends in "found number 300".
bool Fail(std::string& error, const std::string& path, const char* expected, const nlohmann::json& found) {
    error = "\"" + path + "\": expected " + expected + ", found " + found.type_name();
    if (found.is_number()) error += " " + found.dump();
    return false;
}

bool ReadInteger(const nlohmann::json& json, int64_t min, uint64_t max, int64_t* asSigned,
                 uint64_t* asUnsigned) {
    if (json.is_number_unsigned()) {
        uint64_t v = json.get<uint64_t>();
        if (v > max) return false;
        *asUnsigned = v;
        *asSigned = static_cast<int64_t>(v);
        return true;
    }
    int64_t v = 0;
    if (json.is_number_integer()) {
        v = json.get<int64_t>();
    } else if (json.is_number_float()) {
        // A whole number written with a point ("5.0") is read as that integer.
        double d = json.get<double>();
        // From 2^53 on, doubles no longer hold every whole number, so such sizes are refused; the
        // negated test also catches NaN.
        if (!(std::fabs(d) < 9007199254740992.0) || d != std::trunc(d)) return false;
        v = static_cast<int64_t>(d);
    } else {
        return false;
    }
    // For an int8_t (-128 to 127), -5 passes: the sign test keeps it from being compared as a huge
    // unsigned value.
    if (v < min || (v >= 0 && static_cast<uint64_t>(v) > max)) return false;
    *asSigned = v;
    *asUnsigned = static_cast<uint64_t>(v);
    return true;
}

}  // namespace engine::json_detail
