#pragma once
// The bridge to the Java side of an Android build: static calls and fields of classes by name,
// constructors and instance calls with typed arguments. The game reaches it through JavaClass and
// JavaObject; the program installs the bridge (on the desktop, SimulatedJavaBridge). Main thread only.

#include <string>
#include <vector>

#include "engine/platform/JavaObject.h"

namespace engine::platform {

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    virtual JavaResult CallStatic(const std::string& className, const std::string& method,
                                  const std::vector<JavaValue>& args) = 0;
    virtual JavaResult GetStatic(const std::string& className, const std::string& field) = 0;
    virtual JavaResult New(const std::string& className, const std::vector<JavaValue>& args) = 0;
    virtual JavaResult Call(const JavaObject& target, const std::string& method,
                            const std::vector<JavaValue>& args) = 0;

    // The bridge JavaClass and JavaObject use; null (no Java) until the program installs one.
    static JavaBridge* Current();
    static void SetCurrent(JavaBridge* bridge);

    // The error every call gives where there is no Java.
    static constexpr const char* kNoJava =
        "java.lang.UnsupportedOperationException: no Java runtime on this platform";
};

}  // namespace engine::platform
