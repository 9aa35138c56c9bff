#pragma once
// The stored text of the collect status table (skin ID to status): compact JSON of the map wrapper,
// {"keys":[1001,1004],"values":[1,1]}, keys and values in the table's order.

#include <string>

#include "game/config/OrderedMap.h"

namespace peckish {

class CollectStatusJson {
public:
    static std::string Write(const OrderedMap<int, int>& table);

    // The table from the first n pairs, n the shorter list's length; members other than "keys" and
    // "values" are ignored and a missing one reads as an empty list. Malformed JSON, a member of the
    // wrong type, a number that is no 32-bit integer or a repeated key answer false with the reason
    // and leave `table` unchanged.
    static bool Read(const std::string& text, OrderedMap<int, int>* table, std::string* error);
};

}  // namespace peckish
