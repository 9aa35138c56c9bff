#pragma once
// A handle to a Java object: calls its methods through the current Java bridge. A null handle (the
// default, or a failed call's result) answers every call with a NullPointerException.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JavaValue.h"

namespace engine::platform {

class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance) : m_instance(std::move(instance)) {}

    // new className(args...) on the Java side.
    static JavaResult New(const std::string& className, const std::vector<JavaValue>& args = {});

    // An instance method; a void method gives a null value.
    JavaResult Call(const std::string& method, const std::vector<JavaValue>& args = {}) const;

    bool isNull() const { return !m_instance; }
    // "" for a null handle.
    const std::string& className() const;
    const std::shared_ptr<JavaInstance>& instance() const { return m_instance; }
    bool operator==(const JavaObject& other) const { return m_instance == other.m_instance; }

private:
    std::shared_ptr<JavaInstance> m_instance;
};

}  // namespace engine::platform
