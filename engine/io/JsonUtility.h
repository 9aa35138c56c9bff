#pragma once
// The engine's JSON utility: writes a record as compact JSON with its members in declaration order
// and reads it back, using the record's one field list:
//
//     template <class V> void Fields(V& v) { v("BestScore", BestScore); v("EnterTimes", EnterTimes); }
//
// Serialised field types: integers, float, double, bool, std::string, enums (as their integer),
// std::vector of any of these and nested records with Fields. Fields of other types (maps,
// pointers) are left out; a record with none of the above writes as "{}". Reading keeps members
// missing from the text, ignores unknown members, and on any error leaves the target as it was.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/io/ISerializationCallbackReceiver.h"

namespace engine {

namespace json_detail {

struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept HasFields = requires(T& record, FieldProbe& probe) {
    record.Fields(probe);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
constexpr bool IsSerializable() {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_enum_v<T>)
        return true;
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return true;
    else if constexpr (std::is_same_v<T, std::string>)
        return true;
    else if constexpr (IsVector<T>::value)
        return IsSerializable<typename T::value_type>();
    else
        return HasFields<T>;
}

// Shortest text that reads back to the same value; non-finite numbers (which JSON cannot hold) as null.
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendString(std::string& out, const std::string& value);
void AppendInteger(std::string& out, int64_t value);
void AppendUnsigned(std::string& out, uint64_t value);
// Parses text that must hold a JSON object.
bool ParseObject(const std::string& text, nlohmann::json& out, std::string* error);
bool Fail(std::string& error, const std::string& path, const char* expected, const nlohmann::json& found);
bool ReadInteger(const nlohmann::json& json, int64_t min, uint64_t max, int64_t* asSigned,
                 uint64_t* asUnsigned);

template <class T>
void WriteValue(std::string& out, T& value);

class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}

    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (IsSerializable<T>()) {
            if (!m_first) m_out += ',';
            m_first = false;
            AppendString(m_out, name);
            m_out += ':';
            WriteValue(m_out, value);
        }
    }

private:
    std::string& m_out;
    bool m_first = true;
};

template <class T>
void WriteRecord(std::string& out, T& record) {
    if constexpr (std::is_base_of_v<ISerializationCallbackReceiver, T>) record.OnBeforeSerialize();
    out += '{';
    if constexpr (HasFields<T>) {
        Writer writer(out);
        record.Fields(writer);
    }
    out += '}';
}

template <class T>
void WriteValue(std::string& out, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        auto number = static_cast<std::underlying_type_t<T>>(value);
        WriteValue(out, number);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendInteger(out, static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool element = value[i];
                WriteValue(out, element);
            } else {
                WriteValue(out, value[i]);
            }
        }
        out += ']';
    } else {
        WriteRecord(out, value);
    }
}

template <class T>
bool ReadValue(const nlohmann::json& json, T& value, const std::string& path, std::string& error);

class Reader {
public:
    Reader(const nlohmann::json& object, std::string prefix, std::string& error)
        : m_object(object), m_prefix(std::move(prefix)), m_error(error) {}

    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (IsSerializable<T>()) {
            if (!m_error.empty()) return;
            auto it = m_object.find(name);
            if (it == m_object.end()) return;
            ReadValue(*it, value, m_prefix + name, m_error);
        }
    }

private:
    const nlohmann::json& m_object;
    std::string m_prefix;
    std::string& m_error;
};

template <class T>
bool ReadRecord(const nlohmann::json& json, T& record, const std::string& path, std::string& error) {
    if (!json.is_object()) return Fail(error, path, "an object", json);
    if constexpr (HasFields<T>) {
        Reader reader(json, path.empty() ? path : path + ".", error);
        record.Fields(reader);
        if (!error.empty()) return false;
    }
    if constexpr (std::is_base_of_v<ISerializationCallbackReceiver, T>) record.OnAfterDeserialize();
    return true;
}

template <class T>
bool ReadValue(const nlohmann::json& json, T& value, const std::string& path, std::string& error) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return Fail(error, path, "true or false", json);
        value = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadValue(json, number, path, error)) return false;
        value = static_cast<T>(number);
    } else if constexpr (std::is_integral_v<T>) {
        int64_t asSigned = 0;
        uint64_t asUnsigned = 0;
        const int64_t min = static_cast<int64_t>(std::numeric_limits<T>::min());
        const uint64_t max = static_cast<uint64_t>(std::numeric_limits<T>::max());
        if (!ReadInteger(json, min, max, &asSigned, &asUnsigned)) {
            return Fail(error, path, json.is_number() ? "an integer in range" : "an integer", json);
        }
        value = std::is_signed_v<T> ? static_cast<T>(asSigned) : static_cast<T>(asUnsigned);
    } else if constexpr (std::is_floating_point_v<T>) {
        // null is what a NaN or an infinity is written as.
        if (json.is_null()) {
            value = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        if (!json.is_number()) return Fail(error, path, "a number", json);
        double number = json.get<double>();
        if (std::fabs(number) > static_cast<double>(std::numeric_limits<T>::max())) {
            return Fail(error, path, "a number in range", json);
        }
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return Fail(error, path, "a string", json);
        value = json.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return Fail(error, path, "an array", json);
        T elements;
        elements.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            if (!ReadValue(json[i], element, path + "[" + std::to_string(i) + "]", error)) return false;
            elements.push_back(std::move(element));
        }
        value = std::move(elements);
    } else {
        return ReadRecord(json, value, path, error);
    }
    return true;
}

}  // namespace json_detail

class JsonUtility {
public:
    // Compact JSON of the record, members in declaration order. The record's OnBeforeSerialize (and
    // those of nested records) run on a copy, so the argument is left as it is.
    template <class T>
    static std::string ToJson(const T& record) {
        T copy = record;
        std::string out;
        json_detail::WriteRecord(out, copy);
        return out;
    }

    // Reads the members present in text into target. On malformed text or a member of the wrong type,
    // returns false with a message naming the member and leaves target unchanged.
    template <class T>
    static bool FromJsonOverwrite(const std::string& text, T& target, std::string* error) {
        nlohmann::json json;
        if (!json_detail::ParseObject(text, json, error)) return false;
        T copy = target;
        std::string failure;
        if (!json_detail::ReadRecord(json, copy, "", failure)) {
            if (error) *error = failure;
            return false;
        }
        target = std::move(copy);
        return true;
    }

    // A default-constructed record overwritten from text, or nothing on error.
    template <class T>
    static std::optional<T> FromJson(const std::string& text, std::string* error) {
        T record{};
        if (!FromJsonOverwrite(text, record, error)) return std::nullopt;
        return record;
    }
};

}  // namespace engine
