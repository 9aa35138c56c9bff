/*
 * Keeps the current service in one function-local pointer, null at first; SetCurrent replaces it
 * without deleting the previous service.
 */
#include "engine/platform/AdMediation.h"

namespace engine::platform {

namespace {

AdMediation*& CurrentService() {
    static AdMediation* service = nullptr;
    return service;
}

}  // namespace

AdMediation* AdMediation::Current() {
    return CurrentService();
}

void AdMediation::SetCurrent(AdMediation* service) {
    CurrentService() = service;
}

}  // namespace engine::platform
