/*
 * Routes construction and instance calls to the current bridge, and turns a missing bridge or a
 * null handle into an error result.
 */
#include "engine/platform/JavaObject.h"

#include "engine/platform/JavaBridge.h"

namespace engine::platform {

JavaResult JavaObject::New(const std::string& className, const std::vector<JavaValue>& args) {
    JavaBridge* bridge = JavaBridge::Current();
    return bridge ? bridge->New(className, args) : JavaResult::Fail(JavaBridge::kNoJava);
}

JavaResult JavaObject::Call(const std::string& method, const std::vector<JavaValue>& args) const {
    JavaBridge* bridge = JavaBridge::Current();
    if (!bridge) return JavaResult::Fail(JavaBridge::kNoJava);
    // Tested after the bridge, so a null handle without Java reports kNoJava.
    if (!m_instance)
        return JavaResult::Fail("java.lang.NullPointerException: call of " + method + " on a null object");
    return bridge->Call(*this, method, args);
}

const std::string& JavaObject::className() const {
    // Static because a reference to it is returned; a local string would dangle.
    static const std::string none;
    return m_instance ? m_instance->className : none;
}

}  // namespace engine::platform
