/*
 * Holds the one pointer to the current Java bridge, which is borrowed: whoever installs it keeps
 * it alive.
 */
#include "engine/platform/JavaBridge.h"

namespace engine::platform {

namespace {

JavaBridge*& CurrentBridge() {
    static JavaBridge* bridge = nullptr;
    return bridge;
}

}  // namespace

JavaBridge* JavaBridge::Current() {
    return CurrentBridge();
}

void JavaBridge::SetCurrent(JavaBridge* bridge) {
    CurrentBridge() = bridge;
}

}  // namespace engine::platform
