/*
 * Independent helpers that keep no state of their own: cloning an object under a parent, looking
 * up texts and sprite names by language, percent-encoding, and opening an app's store page. The
 * last one goes through the Java bridge and falls back to a web address when a step fails.
 */
#include "game/ui/CommonFunction.h"

#include "engine/io/Log.h"
#include "engine/platform/JavaClass.h"
#include "engine/platform/JavaObject.h"
#include "engine/platform/SimulatedJavaBridge.h"
#include "engine/platform/UrlOpener.h"
#include "game/config/ConfigManager.h"

namespace peckish {

using engine::platform::JavaClass;
using engine::platform::JavaObject;
using engine::platform::JavaResult;
using engine::platform::JavaValue;

// Returns null without an original or a world. Without a parent the clone is returned just as the
// world made it; the layer and transform changes below apply only under a parent.
engine::GameObject* CommonFunction::InstantiateGameObject(const engine::GameObject* original,
                                                          engine::Transform* parent) {
    engine::World* world = WorldFor(parent);
    if (!original || !world) return nullptr;
    // Made under the parent directly, so that the clone's creation hooks already see where it lives.
    engine::GameObject* clone =
        parent ? world->Instantiate(*original, parent, false) : world->Instantiate(*original);
    if (!clone || !parent) return clone;
    clone->SetLayer(parent->gameObject()->layer());
    engine::Transform* t = clone->transform();
    t->SetLocalPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(original->transform()->localScale());
    return clone;
}

// A missing table, record or content gives an empty string, so callers cannot tell these cases
// apart. Every language other than Chinese reads ConstStringData.
std::string CommonFunction::GetConstString(uint32_t id, EAppLanguage language) {
    ConfigManager& config = ConfigManager::Instance();
    if (language == EAppLanguage::Chinese) {
        if (!config.ConstStringDataCN) return "";
        const ConstStringDataCN* record = config.ConstStringDataCN->GetData(id);
        return record && record->Content ? *record->Content : "";
    }
    if (!config.ConstStringData) return "";
    const ConstStringData* record = config.ConstStringData->GetData(id);
    return record && record->Content ? *record->Content : "";
}

std::string CommonFunction::GetSpriteNameByType(const std::string& name, EAppLanguage language) {
    return language == EAppLanguage::Chinese ? name + "_CN" : name;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
// give "%C3%A9", and a space gives "%20".
std::string CommonFunction::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed; without the cast, a byte above 7F could be negative and index
        // outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

void CommonFunction::OpenAPPinMarket(const std::string& appid) {
    const std::string id = PercentEncode(appid);
    // The view intent on the running activity; the first step that raises stops the chain.
    std::string error;
    // Keeps only the first error and hands the result back so that calls can be chained. Each
    // later step is guarded by error.empty(), because it uses objects made by the earlier ones.
    auto step = [&error](const JavaResult& r) {
        if (error.empty() && !r.ok()) error = r.error;
        return r;
    };
    JavaObject activity =
        step(JavaClass(engine::platform::SimulatedJavaBridge::kPlayerClass).GetStatic("currentActivity"))
            .object();
    // The field can be read successfully and still hold null, so this is turned into an error
    // before startActivity is called on it.
    if (error.empty() && activity.isNull()) error = "java.lang.NullPointerException: no current activity";
    JavaObject address, uri, intent;
    JavaValue action;
    if (error.empty())
        address = step(JavaObject::New("java.lang.String", {JavaValue(kMarketAddress + id)})).object();
    if (error.empty())
        uri = step(JavaClass("android.net.Uri").CallStatic("parse", {JavaValue(address)})).object();
    if (error.empty()) action = step(JavaClass("android.content.Intent").GetStatic("ACTION_VIEW")).value;
    if (error.empty())
        intent = step(JavaObject::New("android.content.Intent", {action, JavaValue(uri)})).object();
    if (error.empty()) step(activity.Call("startActivity", {JavaValue(intent)}));
    // No error means that startActivity was accepted; any failure along the chain leads to the web
    // page instead, with the same encoded id.
    if (error.empty()) return;
    engine::Log::Warning("OpenAPPinMarket: " + error + "; opening the store's web page");
    engine::platform::UrlOpener::Open(kStoreWebAddress + id);
}

}  // namespace peckish
