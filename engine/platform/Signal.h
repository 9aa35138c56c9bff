#pragma once
// An event with any number of subscribers, called in the order they subscribed. A subscriber may
// subscribe or unsubscribe others (or itself) while the event is raised: one removed during the
// walk is not called, one added during it is called from the next raise on.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine::platform {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the id Unsubscribe takes.
    int Subscribe(Handler handler) {
        int id = m_nextId++;
        m_entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Unsubscribe(int id) {
        m_entries.erase(
            std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; }),
            m_entries.end());
    }
    void Raise(Args... args) const {
        std::vector<Entry> entries = m_entries;
        for (const Entry& e : entries) {
            if (Subscribed(e.id)) (*e.handler)(args...);
        }
    }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    bool Subscribed(int id) const {
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> m_entries;
    int m_nextId = 1;
};

}  // namespace engine::platform
