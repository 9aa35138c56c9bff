#include "game/ui/UIManager_GetUIClass.h"

#include <map>

namespace peckish {

namespace {

// Filled by static registrations before main: made on first use, whatever the order of files.
std::map<std::string, UIManager_GetUIClass::Maker>& Registry() {
    static std::map<std::string, UIManager_GetUIClass::Maker> makers;
    return makers;
}

}  // namespace

std::unique_ptr<UIBase> UIManager_GetUIClass::GetUIClass(const std::string& name) const {
    auto it = Registry().find(name);
    if (it == Registry().end()) return nullptr;
    return it->second();
}

void UIManager_GetUIClass::Register(const std::string& name, Maker maker) {
    if (!maker) {
        Unregister(name);
        return;
    }
    Registry()[name] = std::move(maker);
}

void UIManager_GetUIClass::Unregister(const std::string& name) {
    Registry().erase(name);
}

bool UIManager_GetUIClass::IsRegistered(const std::string& name) {
    return Registry().count(name) != 0;
}

}  // namespace peckish
