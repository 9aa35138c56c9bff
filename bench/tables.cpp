// Config tables: decoding a large level index, and building the game's five tables at start-up.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/runner/ContentRoot.h"
#include "engine/io/Log.h"
#include "game/config/ConfigManager.h"
#include "game/config/assets/ConfigLoadTool.h"
#include "game/config/assets/LevelIndexDataConfig.h"
#include "game/config/assets/TableFileReader.h"
#include "game/config/assets/TableFileWriter.h"
#include "game/config/assets/TestConfigDataConfig.h"

namespace {

using namespace peckish::Assets::Config;

// A level index of about 10 MB: every row with its own path, as a generated level list would have.
const std::vector<std::uint8_t>& SyntheticLevelIndex() {
    // The static local is built on the first call and then shared, so both level index benchmarks
    // read the same bytes and the cost of building them is paid once.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::string> paths;
        const std::size_t rows = 150000;
        paths.reserve(rows);
        // skip
        for (std::size_t i = 0; i < rows; ++i)
            paths.push_back("Chapter" + std::to_string(i / 50) + "/Level_" + std::to_string(i));
        // The table takes its columns from the same schema that BM_DecodeLevelIndex10MB hands to
        // the reader. The column numbers used below, 0 to 3, therefore have to follow that
        // schema's order and types.
        RawTable table(&LevelIndexData::Layout().Schema());
        table.Reserve(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            // Ids start at 1, and the same value goes in as the row's key and as column 0: i = 0
            // gives 1, and the last row gives 150000.
            std::size_t row = table.AddRow(static_cast<std::uint32_t>(i + 1));
            table.SetNumber(row, 0, static_cast<std::uint32_t>(i + 1));
            // Every seventh row, from i = 0, gets 2 and the others get 1, so the column is not
            // constant.
            table.SetNumber(row, 1, i % 7 == 0 ? 2 : 1);
            table.SetText(row, 2, paths[i]);
            // The number rises by one every five rows: rows 0 to 4 hold 10, and the last row holds
            // 10 + 29999 = 30009.
            table.SetNumber(row, 3, static_cast<std::uint32_t>(10 + i / 5));
        }
        return TableFileWriter::Write(table);
    }();
    return bytes;
}

void BM_DecodeLevelIndex10MB(benchmark::State& state) {
    // Fetched before the loop, because the first call generates and encodes all the rows and that
    // must not be timed.
    const auto& bytes = SyntheticLevelIndex();
    for (auto _ : state) {
        // A fresh table in each pass keeps rows from piling up, and makes creating and destroying
        // it part of the measured time.
        RawTable table;
        TableError error;
        if (!TableFileReader::Read(bytes, &LevelIndexData::Layout().Schema(), table, error)) {
            state.SkipWithError(error.ToString().c_str());
            break;
        }
        benchmark::DoNotOptimize(table.RowCount());
    }
    // Set after the loop, when iterations() holds the full count, so the throughput covers all the
    // passes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_DecodeLevelIndex10MB)->Unit(benchmark::kMillisecond);

// The same file all the way to the typed table with its texts cleaned up.
void BM_LoadLevelIndex10MB(benchmark::State& state) {
    const auto& bytes = SyntheticLevelIndex();
    for (auto _ : state) {
        // The span hands over the bytes directly, where BM_LoadGameTables passes a provider
        // function that looks them up by path.
        auto table = ConfigLoadTool::LoadConfig<LevelIndexDataConfig, LevelIndexData>(
            std::span<const std::uint8_t>(bytes));
        if (!table) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(table->Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadLevelIndex10MB)->Unit(benchmark::kMillisecond);

// The five tables the build exported, built from bytes already in memory as at start-up.
void BM_LoadGameTables(benchmark::State& state) {
    // Files are read before timing starts, under keys such as "Config/SkinConfigData" with no
    // extension. A file that cannot be opened still gets an entry with no bytes, so the provider
    // returns an empty vector for it and not nullopt.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const char* name :
         {"ConstStringData", "ConstStringDataCN", "SkinConfigData", "LevelIndexData", "TestConfigData"}) {
        std::ifstream in(peckish::app::DefaultContentRoot() + "/Config/" + name + ".bytes", std::ios::binary);
        files[std::string("Config/") + name] =
            std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Returns a copy of the stored bytes, so that copy is part of each timed load. It holds
    // `files` by reference and must not outlive it.
    auto provider = [&files](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    std::size_t skins = 0;
    for (auto _ : state) {
        peckish::ConfigManager manager;
        manager.SetBytesProvider(provider);
        // The handler is installed before LoadConfig so that it is in place while the tables load;
        // it keeps only the row count, for the counter below.
        manager.SetSkinTableHandler([&skins](const SkinConfigDataConfig& table) { skins = table.Count(); });
        bool loaded = manager.LoadConfig();
        // This table is loaded through the tool and not the manager, but inside the same timed
        // pass.
        auto sample = ConfigLoadTool::LoadConfig<TestConfigDataConfig, TestConfigData>(provider);
        if (!loaded || !sample) {
            state.SkipWithError("a table did not load (build the project first)");
            break;
        }
        benchmark::DoNotOptimize(manager.LevelIndexData->Count());
    }
    state.counters["skins"] = static_cast<double>(skins);
}
BENCHMARK(BM_LoadGameTables)->Unit(benchmark::kMicrosecond);

}  // namespace

// A hand-written main replaces BENCHMARK_MAIN so that log echo is off before any benchmark runs;
// otherwise echoed lines could mix with the report and add to the timings.
int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
