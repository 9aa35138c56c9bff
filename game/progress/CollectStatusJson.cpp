/*
 * Converts the table to and from JSON text through the Serialization wrapper.
 */
#include "game/progress/CollectStatusJson.h"

#include <optional>

#include "engine/io/JsonUtility.h"
#include "game/config/Serialization.h"

namespace peckish {

std::string CollectStatusJson::Write(const OrderedMap<int, int>& table) {
    return engine::JsonUtility::ToJson(Serialization<int, int>(table));
}

bool CollectStatusJson::Read(const std::string& text, OrderedMap<int, int>* table, std::string* error) {
    std::optional<Serialization<int, int>> wrapper =
        engine::JsonUtility::FromJson<Serialization<int, int>>(text, error);
    if (!wrapper) return false;
    // Text can parse and still leave an error in the wrapper; the table is assigned only after
    // both checks, so a failure leaves the caller's data intact.
    if (!wrapper->error().empty()) {
        if (error) *error = wrapper->error();
        return false;
    }
    *table = wrapper->ToDictionary();
    return true;
}

}  // namespace peckish
