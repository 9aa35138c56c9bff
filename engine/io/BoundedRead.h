#pragma once
// Reads a whole file of outside data (a flag's file: a seed store, a script, a record) into memory,
// refusing a folder, or anything larger than it can be (a device that never ends, a wrong file), with
// a clear error instead of reading on without end.

#include <cstddef>
#include <string>

namespace engine {

// False, with `error` saying why ("... is larger than 64 MB"), when the file cannot be read whole.
bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string* out, std::string* error);

}  // namespace engine
