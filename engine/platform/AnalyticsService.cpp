/*
 * Keeps one program-wide pointer to the installed service and forwards named events to it; the
 * pointer is borrowed and never deleted here.
 */
#include "engine/platform/AnalyticsService.h"

namespace engine::platform {

namespace {

// Returned by reference so that reading and installing share the same static.
AnalyticsService*& CurrentService() {
    static AnalyticsService* service = nullptr;
    return service;
}

}  // namespace

AnalyticsService* AnalyticsService::Current() {
    return CurrentService();
}

void AnalyticsService::SetCurrent(AnalyticsService* service) {
    CurrentService() = service;
}

void AnalyticsService::Send(std::string_view name) {
    if (AnalyticsService* service = CurrentService()) service->LogEvent(name);
}

}  // namespace engine::platform
