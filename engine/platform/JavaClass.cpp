/*
 * Sends static calls and field reads, with the stored class name, to whichever bridge is current
 * at that moment, so a JavaClass may be made before a bridge is installed.
 */
#include "engine/platform/JavaClass.h"

#include "engine/platform/JavaBridge.h"

namespace engine::platform {

JavaResult JavaClass::CallStatic(const std::string& method, const std::vector<JavaValue>& args) const {
    JavaBridge* bridge = JavaBridge::Current();
    return bridge ? bridge->CallStatic(m_name, method, args) : JavaResult::Fail(JavaBridge::kNoJava);
}

JavaResult JavaClass::GetStatic(const std::string& field) const {
    JavaBridge* bridge = JavaBridge::Current();
    return bridge ? bridge->GetStatic(m_name, field) : JavaResult::Fail(JavaBridge::kNoJava);
}

}  // namespace engine::platform
