#pragma once
// The controller factory of the UI manager: a new controller for a screen name, by exact,
// case-sensitive match ("MainUI" -> a new MainUI), or none for a name it does not know.
//
// Each screen registers its own class from its .cpp file,
//     PECKISH_UI_CLASS(MainUI);   // under MainUI::NAME
// and tests register recording controllers under names of their own (Register / Unregister), so
// that the manager's orders can be checked against a fixture template.

#include <functional>
#include <memory>
#include <string>

#include "game/ui/UIBase.h"

namespace peckish {

class UIManager_GetUIClass {
public:
    using Maker = std::function<std::unique_ptr<UIBase>()>;

    // A new controller for the name, or null when no class is registered under it.
    std::unique_ptr<UIBase> GetUIClass(const std::string& name) const;

    // Registers the maker of a screen's controller under a name; a later registration of the same
    // name replaces it. An empty maker unregisters.
    static void Register(const std::string& name, Maker maker);
    static void Unregister(const std::string& name);
    static bool IsRegistered(const std::string& name);
};

// Registers class T under T::NAME; in the screen's .cpp file.
#define PECKISH_UI_CLASS(T)                                              \
    static const bool peckish_ui_class_registered_##T [[maybe_unused]] = \
        (::peckish::UIManager_GetUIClass::Register(T::NAME, [] { return std::make_unique<T>(); }), true)

}  // namespace peckish
