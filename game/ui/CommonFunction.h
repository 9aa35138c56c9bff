#pragma once
// Shared operations of the screens: cloning templates under a parent, the const-string lookup by
// language, language-specific sprite names, and opening the game's page in the app store.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/EAppLanguage.h"

namespace peckish {

class CommonFunction {
public:
    // The app-store page of an app on the phone, and its web page where the phone has no store app.
    static constexpr const char* kMarketAddress = "market://details?id=";
    static constexpr const char* kStoreWebAddress = "https://play.google.com/store/apps/details?id=";

    // Clones a template (a loaded template's root or a scene object). With a parent, the clone is
    // made its child with the parent's layer, local position zero, no rotation and the template's
    // local scale; without one it stays where the clone lands. Null for a null template or when there
    // is no world to clone into.
    static engine::GameObject* InstantiateGameObject(const engine::GameObject* original,
                                                     engine::Transform* parent);

    // Clones `source` (under `parent` when given) at local position zero, no rotation and scale one,
    // and answers the clone's T, added when the clone has none.
    template <class T>
    static T* InstantiateObject(const engine::GameObject* source, engine::Transform* parent) {
        engine::World* world = WorldFor(parent);
        if (!source || !world) return nullptr;
        engine::GameObject* clone =
            parent ? world->Instantiate(*source, parent, false) : world->Instantiate(*source);
        if (!clone) return nullptr;
        engine::Transform* t = clone->transform();
        t->SetLocalPosition(glm::vec3(0.0f));
        t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t->SetLocalScale(glm::vec3(1.0f));
        T* component = clone->GetComponent<T>();
        return component ? component : clone->AddComponent<T>();
    }

    // The text of a const-string id: the Chinese table for Chinese, the default table for every other
    // language; "" when the table has no such record (or is not loaded).
    static std::string GetConstString(uint32_t id, EAppLanguage language);
    // "title" -> "title_CN" for Chinese, unchanged otherwise.
    static std::string GetSpriteNameByType(const std::string& name, EAppLanguage language);

    // Opens the app's page in the phone's app store through the Java bridge (a view intent for
    // kMarketAddress + id); when any step fails, the store's web page through the platform's URL
    // opener (shell-free, web addresses only). The id is percent-encoded in both addresses.
    static void OpenAPPinMarket(const std::string& appid);

    // Every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~") as %XX.
    static std::string PercentEncode(std::string_view text);

private:
    static engine::World* WorldFor(const engine::Transform* parent) {
        if (parent && parent->world()) return parent->world();
        return engine::World::Current();
    }
};

}  // namespace peckish
