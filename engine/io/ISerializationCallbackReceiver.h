#pragma once
// Hooks for a record that keeps its data in a form the JSON utility does not write (a map, say):
// it copies the data into serialisable fields before writing and rebuilds it after reading.

namespace engine {

class ISerializationCallbackReceiver {
public:
    virtual ~ISerializationCallbackReceiver() = default;
    // Called on the record (on a copy of it, for a const record) just before its fields are written.
    virtual void OnBeforeSerialize() = 0;
    // Called after all of the record's fields present in the text have been read.
    virtual void OnAfterDeserialize() = 0;
};

}  // namespace engine
