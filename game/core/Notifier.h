#pragma once
// A plain helper that forwards posts to the bus through a reference cached on first use.

#include <cstdint>

#include "game/core/MessageCenter.h"

namespace peckish {

class Notifier {
public:
    MessageCenter& MsgCenter() {
        if (!_msgCenter) _msgCenter = &MessageCenter::Instance();
        return *_msgCenter;
    }
    void SendNotification(uint32_t msgId, const Payload& payload) {
        MsgCenter().SendNotification(msgId, payload);
    }

private:
    MessageCenter* _msgCenter = nullptr;
};

}  // namespace peckish
