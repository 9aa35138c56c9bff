#pragma once
// A subscriber of the message bus (the screens' base class implements it).

#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/Payload.h"

namespace peckish {

class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnRegister() = 0;
    virtual void OnRemove() = 0;
    // The message numbers wanted; no value means none (the observer is not registered at all).
    virtual std::optional<std::vector<uint32_t>> NotificationRegister() = 0;
    virtual void NotificationHandle(uint32_t msgId, const Payload& payload) = 0;
};

}  // namespace peckish
