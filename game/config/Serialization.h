#pragma once
// Wrappers that let the JSON utility write a list or a map: Serialization<T> keeps a list as the
// member "target"; Serialization<TKey, TValue> writes a map as two lists, "keys" and "values", in the
// map's order, and rebuilds the map from them after reading. Both declare their members for
// engine::JsonUtility (the map wrapper through its before-write and after-read hooks) and also read
// and write through nlohmann's to_json/from_json.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/ISerializationCallbackReceiver.h"
#include "game/config/OrderedMap.h"

namespace peckish {

template <class... Ts>
class Serialization;

template <class T>
class Serialization<T> {
public:
    std::vector<T> target;

    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}
    const std::vector<T>& ToList() const { return target; }

    template <class V>
    void Fields(V& v) {
        v("target", target);
    }

    template <class Json>
    friend void to_json(Json& j, const Serialization& s) {
        j = Json::object();
        j["target"] = s.target;
    }
    template <class Json>
    friend void from_json(const Json& j, Serialization& s) {
        j.at("target").get_to(s.target);
    }
};

template <class TKey, class TValue>
class Serialization<TKey, TValue> : public engine::ISerializationCallbackReceiver {
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;
    OrderedMap<TKey, TValue> target;  // not written itself

    Serialization() = default;
    explicit Serialization(OrderedMap<TKey, TValue> map) : target(std::move(map)) {}
    const OrderedMap<TKey, TValue>& ToDictionary() const { return target; }

    // Why the last read could not rebuild the map ("" when it could). The JSON utility's hooks cannot
    // fail, so a reader through engine::JsonUtility checks this after a successful read.
    const std::string& error() const { return m_error; }

    template <class V>
    void Fields(V& v) {
        v("keys", keys);
        v("values", values);
    }

    // Before writing: the map's keys and values, in its order.
    void OnBeforeSerialize() override {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : target) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    // After reading: the map from the first n pairs, n the shorter list's length. A repeated key
    // leaves the map empty with the reason in error().
    void OnAfterDeserialize() override {
        target = OrderedMap<TKey, TValue>();
        m_error.clear();
        std::size_t n = std::min(keys.size(), values.size());
        target.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!target.TryAdd(keys[i], values[i])) {
                target = OrderedMap<TKey, TValue>();
                m_error = "repeated key in a serialized map, at index " + std::to_string(i);
                return;
            }
        }
    }

    template <class Json>
    friend void to_json(Json& j, const Serialization& s) {
        Serialization copy(s.target);
        copy.OnBeforeSerialize();
        j = Json::object();
        j["keys"] = copy.keys;
        j["values"] = copy.values;
    }
    // A repeated key throws std::invalid_argument, as any other malformed JSON does.
    template <class Json>
    friend void from_json(const Json& j, Serialization& s) {
        j.at("keys").get_to(s.keys);
        j.at("values").get_to(s.values);
        s.OnAfterDeserialize();
        if (!s.m_error.empty()) throw std::invalid_argument(s.m_error);
    }

private:
    std::string m_error;
};

}  // namespace peckish
