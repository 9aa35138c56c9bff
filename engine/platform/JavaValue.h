#pragma once
// A value crossing the Java bridge, typed as the Java side declares it: a call finds its method by
// the exact types of its arguments, as on the phone, so "StartShock" with (long, int) is not the
// method with (int, int). Numbers are made with the typed makers (JavaValue::Long(50)); a plain
// integer does not convert, so no call picks a type by accident. Also the result of a bridge call.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

namespace engine::platform {

class JavaObject;

// An object on the Java side. A binding keeps its reference here; the simulated bridge derives its
// own objects with their state.
struct JavaInstance {
    virtual ~JavaInstance() = default;
    std::string className;
    uint64_t id = 0;
};

enum class JavaType { Null, Boolean, Int, Long, Float, Double, String, Object };

class JavaValue {
public:
    // Null (also what a void method returns).
    JavaValue() = default;
    JavaValue(std::string text) : m_value(std::move(text)) {}
    // A null pointer gives a null value.
    JavaValue(const char* text);
    JavaValue(const JavaObject& object);
    template <class T>
    requires std::is_arithmetic_v<T> JavaValue(T)
    = delete;  // use Int, Long, Boolean, Float or Double

    static JavaValue Boolean(bool v) { return JavaValue(Tagged{}, v); }
    static JavaValue Int(int32_t v) { return JavaValue(Tagged{}, v); }
    static JavaValue Long(int64_t v) { return JavaValue(Tagged{}, v); }
    static JavaValue Float(float v) { return JavaValue(Tagged{}, v); }
    static JavaValue Double(double v) { return JavaValue(Tagged{}, v); }

    JavaType type() const { return static_cast<JavaType>(m_value.index()); }
    // Null, or an object reference that is null.
    bool isNull() const;
    bool asBoolean() const { return Get<bool>(); }
    int32_t asInt() const { return Get<int32_t>(); }
    int64_t asLong() const { return Get<int64_t>(); }
    float asFloat() const { return Get<float>(); }
    double asDouble() const { return Get<double>(); }
    // The text of a string value; "" otherwise.
    std::string asString() const;
    // The object, or a null object for any other value.
    JavaObject asObject() const;

    // The Java type name: "int", "long", "java.lang.String", an object's class, "null".
    std::string typeName() const;
    // For logs and tests: "long 50", "\"Main\"", "android.net.Uri@3", "null".
    std::string ToString() const;

private:
    struct Tagged {};
    template <class T>
    JavaValue(Tagged, T v) : m_value(v) {}
    template <class T>
    T Get() const {
        const T* v = std::get_if<T>(&m_value);
        return v ? *v : T{};
    }

    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                 std::shared_ptr<JavaInstance>>
        m_value;
};

// What a bridge call gives back: the value, or the Java error it raised ("java.lang.ClassNotFoundException:
// VibratorActivity"). Calls never throw; a caller that would catch the Java error tests ok().
struct JavaResult {
    JavaValue value;
    std::string error;

    bool ok() const { return error.empty(); }
    JavaObject object() const;
    static JavaResult Fail(std::string error) { return JavaResult{JavaValue(), std::move(error)}; }
};

}  // namespace engine::platform
