/*
 * Reads a file in chunks into a local string and hands it over only once it is whole and within
 * the limit, so a failure leaves the caller's output as it was.
 */
#include "engine/io/BoundedRead.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// Picks the largest unit that divides evenly: 65536 gives "64 KB", 1536 stays "1536 bytes".
std::string Size(size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return fmt::format("{} MB", bytes / (1024 * 1024));
    if (bytes % 1024 == 0) return fmt::format("{} KB", bytes / 1024);
    return fmt::format("{} bytes", bytes);
}

}  // namespace

bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string* out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail(path + " is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path + ": " + std::strerror(errno));
    std::string text;
    char buffer[64 * 1024];
    // One byte past the limit tells a file of exactly the limit from a larger one.
    while (text.size() <= maxBytes) {
        in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, maxBytes + 1 - text.size())));
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // A short last read also sets fail, so its bytes are appended before this test.
        if (!in) break;
    }
    if (text.size() > maxBytes) return fail(path + " is larger than " + Size(maxBytes));
    // Reaching the end sets fail but not bad, so only a real read error is reported.
    if (in.bad()) return fail("cannot read " + path + ": " + std::strerror(errno));
    *out = std::move(text);
    return true;
}

}  // namespace engine
