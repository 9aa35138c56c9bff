/*
 * Reads, names and prints the typed values that cross the Java bridge. The variant's index is cast
 * directly to JavaType, so the enumerators and the variant's alternatives must stay in the same
 * order. An object value can itself hold a null pointer, so isNull, typeName and ToString test for
 * that as well as for the empty state.
 */
#include "engine/platform/JavaValue.h"

#include <nlohmann/json.hpp>

#include "engine/platform/JavaObject.h"

namespace engine::platform {

namespace {

constexpr const char* kStringClass = "java.lang.String";

}  // namespace

JavaValue::JavaValue(const char* text) {
    // Null text leaves the variant in its empty state; a std::string must not be built from a null
    // pointer.
    if (text) m_value = std::string(text);
}

// Shares ownership of the instance. A null handle still gives type Object, not Null, though isNull
// is true for both.
JavaValue::JavaValue(const JavaObject& object) : m_value(object.instance()) {}

bool JavaValue::isNull() const {
    if (std::holds_alternative<std::monostate>(m_value)) return true;
    if (auto* o = std::get_if<std::shared_ptr<JavaInstance>>(&m_value)) return !*o;
    return false;
}

std::string JavaValue::asString() const {
    if (auto* s = std::get_if<std::string>(&m_value)) return *s;
    return "";
}

JavaObject JavaValue::asObject() const {
    if (auto* o = std::get_if<std::shared_ptr<JavaInstance>>(&m_value)) return JavaObject(*o);
    return JavaObject();
}

std::string JavaValue::typeName() const {
    switch (type()) {
        case JavaType::Null:
            return "null";
        case JavaType::Boolean:
            return "boolean";
        case JavaType::Int:
            return "int";
        case JavaType::Long:
            return "long";
        case JavaType::Float:
            return "float";
        case JavaType::Double:
            return "double";
        case JavaType::String:
            return kStringClass;
        case JavaType::Object: {
            const auto& o = std::get<std::shared_ptr<JavaInstance>>(m_value);
            return o ? o->className : "null";
        }
    }
    return "null";
}

std::string JavaValue::ToString() const {
    switch (type()) {
        case JavaType::Null:
            return "null";
        case JavaType::Boolean:
            return asBoolean() ? "boolean true" : "boolean false";
        case JavaType::Int:
            return "int " + std::to_string(asInt());
        case JavaType::Long:
            return "long " + std::to_string(asLong());
        case JavaType::Float:
            // The JSON form prints 0.5 as "0.5", where std::to_string would give "0.500000".
            return "float " + nlohmann::json(asFloat()).dump();
        case JavaType::Double:
            return "double " + nlohmann::json(asDouble()).dump();
        case JavaType::String:
            // The dump adds quotes and escapes, so a string holding the word null prints with
            // quotes and differs from a null value.
            return nlohmann::json(std::get<std::string>(m_value))
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        case JavaType::Object: {
            const auto& o = std::get<std::shared_ptr<JavaInstance>>(m_value);
            return o ? o->className + "@" + std::to_string(o->id) : "null";
        }
    }
    return "null";
}

JavaObject JavaResult::object() const {
    return value.asObject();
}

}  // namespace engine::platform
