// The render level: the quality level on a GPU, the low level on a renderer without one, and a
// forced level over both; particle counts keep to the quality level.

#include "engine/render/QualitySettings.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Log.h"

namespace {

using engine::QualitySettings;

class QualitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override {
        QualitySettings::SetQualityLevel(1);
        QualitySettings::ForceRenderLevel(std::nullopt);
        QualitySettings::SetSoftwareRenderer(false);
    }
};

TEST_F(QualitySettingsTest, TellsSoftwareRenderersByName) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"SwiftShader Device (Subzero)", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"Adreno (TM) 640", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QualitySettings::IsSoftwareRendererName(c.renderer), c.software) << c.renderer;
}

TEST_F(QualitySettingsTest, TheRenderLevelFollowsTheRendererUnlessForced) {
    struct Case {
        int level;
        bool software;
        std::optional<int> forced;
        int render;
    };
    const Case cases[] = {
        {1, false, std::nullopt, 1},
        {0, false, std::nullopt, 0},
        {1, true, std::nullopt, 0},
        {0, true, 1, 1},
        {1, false, 0, 0},
        {0, false, 7, 1},
    };
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        QualitySettings::SetSoftwareRenderer(c.software);
        QualitySettings::ForceRenderLevel(c.forced);
        EXPECT_EQ(QualitySettings::renderLevel(), c.render) << c.level << " " << c.software;
        EXPECT_EQ(QualitySettings::msaaSamples(), c.render == 1 ? 4 : 0);
        EXPECT_EQ(QualitySettings::shadows(), c.render == 1);
        // Particles keep to the quality level, so a run simulates alike on every machine.
        EXPECT_EQ(QualitySettings::particleScale(), c.level == 1 ? 1.0f : 0.5f);
    }
}

}  // namespace
