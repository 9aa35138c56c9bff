#pragma once
// The message bus: numbered messages posted by gameplay code reach every observer subscribed to the
// number, at once, inside the post, in registration order.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/core/IObserver.h"
#include "game/core/Singleton.h"

namespace peckish {

class MessageCenter : public Singleton<MessageCenter> {
public:
    // A new, empty map, dropping any earlier one. Must run before the first registration or post.
    void Initialize();
    void RegisterObserver(IObserver* observer);
    void RemoveObserver(IObserver* observer);
    void NotifyObserver(uint32_t msgId, const Payload& payload);
    void SendNotification(uint32_t msgId, const Payload& payload);

    // Subscribers of a number (empty when it has no entry); for tests and dumps.
    const std::vector<IObserver*>* ObserversOf(uint32_t msgId) const;
    bool initialized() const { return m_observers != nullptr; }

private:
    std::unique_ptr<std::map<uint32_t, std::vector<IObserver*>>> m_observers;  // `_observers`
};

}  // namespace peckish
