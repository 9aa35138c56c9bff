#pragma once
// A list of listeners that a widget calls when something happens to it (a button's tap, a toggle's
// new state). Each AddListener returns an id that removes that listener again, so code can detach
// exactly what it attached. Invoke calls the listeners present when it starts, in the order they
// were added; listeners added or removed meanwhile take effect at the next Invoke.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    // An empty function is not added (0 is returned, which removes nothing).
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        m_listeners.push_back({++m_lastId, std::move(listener)});
        return m_lastId;
    }
    // False when no listener has that id.
    bool RemoveListener(ListenerId id) {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (it->first == id) {
                m_listeners.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    bool HasListener(ListenerId id) const {
        for (const auto& l : m_listeners)
            if (l.first == id) return true;
        return false;
    }
    size_t listenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) const {
        if (m_listeners.empty()) return;
        const std::vector<std::pair<ListenerId, Listener>> snapshot = m_listeners;
        for (const auto& l : snapshot)
            l.second(args...);
    }

private:
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_lastId = 0;
};

}  // namespace engine
