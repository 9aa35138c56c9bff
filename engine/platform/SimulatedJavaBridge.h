#pragma once
// The desktop's Java bridge: a small table of simulated Java classes with the members the game
// reaches, and a record of the latest calls for tests.
//
// The classes:
// - kPlayerClass, static field "currentActivity": the running activity (android.app.Activity);
// - "android.app.Activity", method "startActivity(android.content.Intent)": a view intent for an
//   http or https address opens it with the desktop's URL opener; any other intent, a "market:"
//   address among them, raises the ActivityNotFoundException of a phone without an app store, so
//   the game's web fall-back runs;
// - "android.content.Intent", static field "ACTION_VIEW" and constructor
//   (java.lang.String, android.net.Uri); "android.net.Uri", static "parse(java.lang.String)" and
//   "toString()"; "java.lang.String", constructor (java.lang.String);
// - "VibratorActivity" (the vibration plug-in), static "getInstance(java.lang.String)" giving the
//   one plug-in object, and its "StartShock(long, int)": a vibration of that many milliseconds and
//   that strength, shown as the view shake.
//
// Members are found by exact argument types, as on the phone: StartShock with (int, int) raises a
// NoSuchMethodError. When Java is not available (the plain desktop profile) every call fails.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/platform/ViewShake.h"

namespace engine::platform {

// One call that reached the bridge.
struct JavaCall {
    enum class Kind { CallStatic, GetStatic, New, Call };
    Kind kind = Kind::CallStatic;
    std::string className;  // the target's class for an instance call
    std::string member;     // method or field name; "<init>" for a constructor
    std::vector<JavaValue> args;
    std::string target;  // instance calls: the target as JavaValue::ToString() shows it
    std::string error;   // what it raised; "" when it succeeded

    // "VibratorActivity.getInstance(\"Main\")", "new android.content.Intent(...)",
    // "android.content.Intent.ACTION_VIEW", "VibratorActivity@2.StartShock(long 50, int 50)".
    std::string ToString() const;
};

class SimulatedJavaBridge : public JavaBridge {
public:
    static constexpr const char* kPlayerClass = "org.peckish.engine.GamePlayer";
    static constexpr const char* kActivityClass = "android.app.Activity";
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kUriClass = "android.net.Uri";
    static constexpr const char* kStringClass = "java.lang.String";
    static constexpr const char* kVibratorClass = "VibratorActivity";
    static constexpr const char* kActionView = "android.intent.action.VIEW";
    static constexpr size_t kRecentCalls = 256;  // calls kept for tests; older ones are dropped

    // A member's behaviour: `self` is the object (the new one for a constructor, null for statics).
    using Body = std::function<JavaResult(const JavaObject& self, const std::vector<JavaValue>& args)>;

    // With the classes above.
    SimulatedJavaBridge();
    SimulatedJavaBridge(const SimulatedJavaBridge&) = delete;  // its members call back into it
    SimulatedJavaBridge& operator=(const SimulatedJavaBridge&) = delete;

    // Off: every call fails as where there is no Java (calls are still recorded).
    void SetAvailable(bool available) { m_available = available; }
    bool available() const { return m_available; }

    // Further classes and members (tests). Parameter types are Java names: "int", "long",
    // "boolean", "float", "double", "java.lang.String", "java.lang.Object" or a class name.
    void DefineStaticMethod(const std::string& className, const std::string& name,
                            std::vector<std::string> parameters, Body body);
    void DefineStaticField(const std::string& className, const std::string& name, JavaValue value);
    void DefineConstructor(const std::string& className, std::vector<std::string> parameters, Body body);
    void DefineMethod(const std::string& className, const std::string& name,
                      std::vector<std::string> parameters, Body body);
    // A new object of a simulated class, with fields of its own.
    JavaObject MakeObject(const std::string& className);
    // A field of a simulated object (null for anything else).
    static JavaValue GetField(const JavaObject& object, const std::string& name);
    static void SetField(const JavaObject& object, const std::string& name, JavaValue value);

    // Once per frame with the real-time clock (seconds): moves the view shake on.
    void Tick(double now);
    const ViewShake& shake() const { return m_shake; }

    // The latest calls (at most kRecentCalls), oldest first.
    const std::deque<JavaCall>& calls() const { return m_calls; }
    void ClearCalls() {
        m_droppedCalls += m_calls.size();
        m_calls.clear();
    }

    JavaResult CallStatic(const std::string& className, const std::string& method,
                          const std::vector<JavaValue>& args) override;
    JavaResult GetStatic(const std::string& className, const std::string& field) override;
    JavaResult New(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaResult Call(const JavaObject& target, const std::string& method,
                    const std::vector<JavaValue>& args) override;

private:
    struct Member {
        std::string name;
        std::vector<std::string> parameters;
        Body body;
    };
    struct ClassDef {
        std::vector<Member> statics;
        std::vector<Member> constructors;
        std::vector<Member> methods;
        std::map<std::string, JavaValue> fields;
    };

    void DefinePhoneClasses();
    JavaResult StartActivity(const std::vector<JavaValue>& args);
    JavaResult Record(JavaCall call, const std::function<JavaResult()>& run);
    const ClassDef* FindClass(const std::string& name) const;
    static const Member* Match(const std::vector<Member>& members, const std::string& name,
                               const std::vector<JavaValue>& args);

    std::map<std::string, ClassDef> m_classes;
    std::deque<JavaCall> m_calls;
    uint64_t m_droppedCalls = 0;  // calls dropped from the front of m_calls so far
    ViewShake m_shake;
    JavaObject m_activity;
    JavaObject m_vibrator;
    double m_now = 0;
    uint64_t m_nextId = 1;
    bool m_available = true;
};

}  // namespace engine::platform
