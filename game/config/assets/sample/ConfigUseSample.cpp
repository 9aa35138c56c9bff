/*
 * Loads two tables in sequence through the same byte provider and logs the second one's records,
 * stopping at the first table that fails.
 */
#include "game/config/assets/sample/ConfigUseSample.h"

#include <string>

#include "engine/io/Log.h"

namespace peckish::Assets::Config::Sample {

void ConfigUseSample::Start() {
    std::string error;
    ConstStringData =
        ConfigLoadTool::LoadConfig<ConstStringDataConfig, peckish::ConstStringData>(m_bytes, &error);
    // The second load runs only after the first succeeds, so the error text logged below belongs
    // to the load that failed.
    if (ConstStringData) {
        TestConfigData =
            ConfigLoadTool::LoadConfig<TestConfigDataConfig, Assets::Config::TestConfigData>(m_bytes, &error);
    }
    if (!ConstStringData || !TestConfigData) {
        engine::Log::Error("config sample: " + error);
        return;
    }
    const auto& list = TestConfigData->GetDataList();
    for (const Assets::Config::TestConfigData* record : list) {
        engine::Log::Info(std::to_string(record->ID) + " " + record->Content.value_or("") + "  " +
                          record->Name.value_or(""));
    }
    // An empty table has no front record, so the lookup by key must not be reached.
    if (list.empty()) return;
    if (const Assets::Config::TestConfigData* first = TestConfigData->GetData(list.front()->ID)) {
        engine::Log::Info(std::to_string(first->ID) + " " + first->Content.value_or("") + " " +
                          first->Name.value_or(""));
    }
}

}  // namespace peckish::Assets::Config::Sample
