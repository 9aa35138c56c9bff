#pragma once
// Base of every config record: its key, and the clean-up a record runs on its texts after loading.

#include <cstdint>
#include <string>

namespace peckish::Assets::Config {

class ConfigDataBase {
public:
    virtual ~ConfigDataBase() = default;

    // The record's key; every record type answers its ID.
    virtual std::uint32_t Key() const { return 0; }
    // Post-processing after loading. Returns false, with the reason in `error`, when the record
    // cannot be processed (a text it cleans up is null).
    virtual bool DeserializeMember(std::string* error) {
        (void)error;
        return true;
    }
};

}  // namespace peckish::Assets::Config
