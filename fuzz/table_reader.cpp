// Fuzz target of the config table reader. Any input either fails with an error inside the input, or
// reads to a table that writes back to a file reading to the same rows and loads as its typed table.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/io/Log.h"
#include "game/config/ConstStringDataCNConfig.h"
#include "game/config/ConstStringDataConfig.h"
#include "game/config/assets/ConfigLoadTool.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/config/assets/SkinConfigDataConfig.h"
#include "game/config/assets/TableFileReader.h"
#include "game/config/assets/TableFileWriter.h"
#include "game/config/assets/TableJson.h"
#include "game/config/assets/TestConfigDataConfig.h"

namespace {

using namespace peckish::Assets::Config;

template <class T, class F>
void LoadTyped(std::span<const std::uint8_t> bytes, const RawTable& raw) {
    if (raw.schema != &F::Layout().Schema()) return;
    std::string error;
    auto table = ConfigLoadTool::LoadConfig<T, F>(bytes, &error);
    // Only the clean-up of a null text may refuse a table that reads.
    if (!table && error.find(" is null") == std::string::npos) std::abort();
    if (table && table->Count() != raw.RowCount()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetEcho(false);
    std::span<const std::uint8_t> bytes(data, size);
    RawTable table;
    TableError error;
    if (!TableFileReader::Read(bytes, nullptr, table, error)) {
        if (error.offset > size || error.message.empty() || table.schema) std::abort();
        return 0;
    }
    std::vector<std::uint8_t> written = TableFileWriter::Write(table);
    RawTable again;
    if (!TableFileReader::Read(written, table.schema, again, error)) std::abort();
    if (TableJson::Dump(again) != TableJson::Dump(table)) std::abort();

    LoadTyped<peckish::ConstStringDataConfig, peckish::ConstStringData>(bytes, table);
    LoadTyped<peckish::ConstStringDataCNConfig, peckish::ConstStringDataCN>(bytes, table);
    LoadTyped<LevelIndexDataConfig, LevelIndexData>(bytes, table);
    LoadTyped<SkinConfigDataConfig, SkinConfigData>(bytes, table);
    LoadTyped<TestConfigDataConfig, TestConfigData>(bytes, table);
    return 0;
}
