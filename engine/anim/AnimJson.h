#pragma once
// Reading animation content (clips and controllers) from JSON. Every failure throws a LoadError
// naming the JSON path; the loaders turn it into one logged error that names the file.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/scene/Reflect.h"

namespace engine::animjson {

// A path one step below ctx's ("/layers" + "0" -> "/layers/0").
inline LoadContext Child(const LoadContext& ctx, std::string_view key) {
    LoadContext c;
    c.jsonPath = ctx.jsonPath + "/" + std::string(key);
    return c;
}

// Refuses keys outside `known`: in content they are typos.
inline void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                      const LoadContext& ctx) {
    if (!object.is_object()) ThrowLoadError(ctx, "expected an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (std::string_view k : known)
            ok = ok || it.key() == k;
        if (!ok) ThrowLoadError(Child(ctx, it.key()), "unknown key \"" + it.key() + "\"");
    }
}

// Reads object[key] into out when present; with `required`, a missing key is an error.
template <class T>
bool Read(const nlohmann::json& object, const char* key, T& out, const LoadContext& ctx,
          bool required = false) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) ThrowLoadError(ctx, std::string("missing \"") + key + "\"");
        return false;
    }
    LoadContext c = Child(ctx, key);
    ReadValue(*it, out, c);
    return true;
}

// object[key] as an array (empty when absent and not required).
inline const nlohmann::json& Array(const nlohmann::json& object, const char* key, const LoadContext& ctx,
                                   bool required = false) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) ThrowLoadError(ctx, std::string("missing \"") + key + "\"");
        return empty;
    }
    if (!it->is_array()) ThrowLoadError(Child(ctx, key), "expected an array");
    return *it;
}

}  // namespace engine::animjson
