#pragma once
// A Java class by name, for its static methods and fields ("VibratorActivity", "android.net.Uri").
// The class is looked up at each call through the current Java bridge; an unknown class answers
// with a ClassNotFoundException, and without a bridge (a desktop without Java) every call fails.

#include <string>
#include <vector>

#include "engine/platform/JavaObject.h"

namespace engine::platform {

class JavaClass {
public:
    explicit JavaClass(std::string name) : m_name(std::move(name)) {}

    JavaResult CallStatic(const std::string& method, const std::vector<JavaValue>& args = {}) const;
    JavaResult GetStatic(const std::string& field) const;
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

}  // namespace engine::platform
