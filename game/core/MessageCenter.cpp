/*
 * Keeps, for each message number, a list of raw observer pointers, and delivers a post by calling
 * them one after another before the post returns. Registration and removal both ask the observer
 * for its numbers, so an observer must report the same numbers both times to be removed
 * completely. The map holds no ownership: an observer has to be removed before it is destroyed.
 */
#include "game/core/MessageCenter.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "game/core/MessageID.h"

namespace peckish {

void MessageCenter::Initialize() {
    m_observers = std::make_unique<std::map<uint32_t, std::vector<IObserver*>>>();
}

void MessageCenter::RegisterObserver(IObserver* observer) {
    if (!observer) return;
    std::optional<std::vector<uint32_t>> ids = observer->NotificationRegister();
    if (!ids) return;
    if (!m_observers) {
        engine::Log::Error("MessageCenter used before Initialize");
        return;
    }
    // The lists are filled before OnRegister runs, so a message posted from inside OnRegister
    // already reaches this observer. Duplicates are not filtered: a number listed twice is
    // delivered twice.
    for (uint32_t id : *ids)
        (*m_observers)[id].push_back(observer);
    observer->OnRegister();
}

void MessageCenter::RemoveObserver(IObserver* observer) {
    if (!observer) return;
    std::optional<std::vector<uint32_t>> ids = observer->NotificationRegister();
    if (!ids) return;
    if (m_observers) {
        for (uint32_t id : *ids) {
            auto entry = m_observers->find(id);
            if (entry == m_observers->end()) continue;
            auto& list = entry->second;
            auto it = std::find(list.begin(), list.end(), observer);
            if (it != list.end()) list.erase(it);
            // Dropping the emptied list makes ObserversOf return null again for this number; the
            // list reference is dead after this.
            if (list.empty()) m_observers->erase(entry);
        }
    }
    observer->OnRemove();
}

void MessageCenter::NotifyObserver(uint32_t msgId, const Payload& payload) {
    if (!m_observers) return;
    // Registrations and removals made by a handler take effect in this walk: look the list up and
    // re-read its length before every step.
    for (size_t i = 0;; ++i) {
        auto entry = m_observers->find(msgId);
        if (entry == m_observers->end() || i >= entry->second.size()) break;
        entry->second[i]->NotificationHandle(msgId, payload);
    }
}

void MessageCenter::SendNotification(uint32_t msgId, const Payload& payload) {
    if (engine::Trace::enabled()) {
        nlohmann::ordered_json values = nlohmann::ordered_json::array();
        for (const Boxed& b : payload) {
            if (b.isInt()) {
                values.push_back(b.AsInt());
            } else {
                values.push_back(b.AsFloat());
            }
        }
        const char* name = MessageID::Name(msgId);
        engine::Trace::Write("bus", {{"id", msgId}, {"name", name ? name : ""}, {"payload", values}});
    }
    // Delivery follows the trace record, so messages posted by a handler are traced after the one
    // that caused them.
    NotifyObserver(msgId, payload);
}

const std::vector<IObserver*>* MessageCenter::ObserversOf(uint32_t msgId) const {
    if (!m_observers) return nullptr;
    auto it = m_observers->find(msgId);
    return it == m_observers->end() ? nullptr : &it->second;
}

}  // namespace peckish
