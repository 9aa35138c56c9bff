#pragma once
// Shared helpers of the config table tests: fixture bytes, captured error logs, in-memory resources.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "game/config/assets/ConfigLoadTool.h"

namespace peckish::test {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A reference table written by an independent MS-NRBF serializer (tools/tables/nrbf).
inline std::vector<std::uint8_t> Fixture(const std::string& name) {
    auto bytes =
        ReadBytes(std::string(PECKISH_SOURCE_DIR) + "/tests/game/fixtures/config/" + name + ".bytes");
    if (bytes.empty()) ADD_FAILURE() << "missing fixture " << name;
    return bytes;
}

inline std::string ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Collects the error lines logged while it lives.
class ErrorLog {
public:
    ErrorLog() {
        engine::Log::SetEcho(false);
        m_id = engine::Log::AddHandler(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error) lines.push_back(message);
            });
    }
    ~ErrorLog() { engine::Log::RemoveHandler(m_id); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    std::vector<std::string> lines;

private:
    int m_id;
};

// Resources by path, with a record of every path asked for.
struct FakeResources {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> requested;

    Assets::Config::ConfigBytesProvider Provider() {
        return [this](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
            requested.push_back(path);
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

}  // namespace peckish::test
