// The settings screen: the switches' sprites and stored values on a fresh install and after taps
// (a stored "Vibrate" of 5 among them), their analytics reports, back to the HUD, and the screen as
// the program shows it over a level.

#include <gtest/gtest.h>

#include "engine/io/PreferenceStore.h"
#include "engine/ui/UIImage.h"
#include "game/services/SoundManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/SettingUI.h"
#include "tests/game/HudTestSupport.h"

namespace peckish::test {
namespace {

class UISettingUITest : public HudTest {
protected:
    static engine::PreferenceStore& prefs() { return engine::PreferenceStore::Default(); }

    void Open() {
        StartGame();
        Show(SettingUI::NAME);
        Frame();  // laid out
    }
    // A switch as drawn: "on", "off", or what its three images show when they agree on neither.
    std::string Drawn(const std::string& row) {
        auto sprite = [&](const std::string& path) {
            engine::Sprite* s =
                Widget("SettingUI/" + row + "/Button" + path)->GetComponent<engine::UIImage>()->sprite.get();
            return s ? s->path() : std::string("none");
        };
        const std::string base = sprite(""), left = sprite("/left"), right = sprite("/right");
        if (base == "Image/UI/08" && left == "Image/UI/05" && right == "Image/UI/04") return "on";
        if (base == "Image/UI/07" && left == "Image/UI/04" && right == "Image/UI/06") return "off";
        return base + " " + left + " " + right;
    }
    void TapSwitch(const std::string& row) {
        Tap(Centre(Widget("SettingUI/" + row + "/Button")));
        RunFor(0.3);  // the switch's rest after a tap
    }
};

TEST_F(UISettingUITest, AFreshInstallShowsBothSwitchesOn) {
    Open();
    EXPECT_EQ(Drawn("Sound"), "on");
    EXPECT_EQ(Drawn("Vibrate"), "on");
    // The caps take their sprites' size; the base keeps its own.
    EXPECT_EQ(ScreenRect(Widget("SettingUI/Sound/Button/left")).size(), glm::vec2(52, 52));
    EXPECT_EQ(ScreenRect(Widget("SettingUI/Sound/Button")).size(), glm::vec2(104, 52));
}

TEST_F(UISettingUITest, TheSoundSwitchMutesMusicAndEffectsTogether) {
    Open();
    TapSwitch("Sound");
    SoundManager* sound = SoundManager::Instance();
    EXPECT_TRUE(sound->IsMute());
    EXPECT_EQ(sound->soundVolume(), 0);
    EXPECT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_MUSIC, -1), 0);
    EXPECT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_SOUND, -1), 0);
    EXPECT_EQ(Drawn("Sound"), "off");
    TapSwitch("Sound");
    EXPECT_FALSE(sound->IsMute());
    EXPECT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_MUSIC, -1), 1);
    EXPECT_EQ(prefs().GetFloat(SoundManager::LOCAL_KEY_SOUND, -1), 1);
    EXPECT_EQ(Drawn("Sound"), "on");
    EXPECT_EQ(Analytics(),
              (std::vector<std::string>{"Setting_Click_Sound_True", "Setting_Click_Sound_False"}));
    EXPECT_EQ(Drawn("Vibrate"), "on");  // untouched
}

TEST_F(UISettingUITest, TheVibrationSwitchStoresItsStateFromAnyStoredValue) {
    struct Case {
        std::optional<int> stored;  // "Vibrate" before start-up; none on a fresh install
        const char* shown;
        std::vector<int> afterTaps;  // "Vibrate" after each of two taps
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {std::nullopt, "on", {1, 0}, {"Setting_Click_Viberation_False", "Setting_Click_Viberation_True"}},
        {1, "off", {0, 1}, {"Setting_Click_Viberation_True", "Setting_Click_Viberation_False"}},
        {5, "on", {1, 0}, {"Setting_Click_Viberation_False", "Setting_Click_Viberation_True"}},
    };
    for (const Case& c : cases) {
        const std::string label = c.stored ? std::to_string(*c.stored) : "none";
        prefs().DeleteAll();
        if (c.stored) prefs().SetInt("Vibrate", *c.stored);
        UIManager::Instance().CloseGameUI(SettingUI::NAME);
        const size_t seen = Analytics().size();
        Open();
        EXPECT_EQ(Drawn("Vibrate"), c.shown) << label;
        for (size_t i = 0; i < c.afterTaps.size(); ++i) {
            TapSwitch("Vibrate");
            EXPECT_EQ(prefs().GetInt("Vibrate", -1), c.afterTaps[i]) << label << " tap " << i;
            EXPECT_EQ(Drawn("Vibrate"), c.afterTaps[i] == 1 ? "off" : "on") << label << " tap " << i;
        }
        const std::vector<std::string> all = Analytics();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(seen), all.end()), c.reports)
            << label;
        EXPECT_EQ(Drawn("Sound"), "on") << label;
    }
}

TEST_F(UISettingUITest, BackReturnsToTheHudWithItsCoinsRefreshed) {
    StartGame();
    Show(MainUI::NAME);
    Frame();
    Tap(Centre(Widget("MainUI/SettingButton")));
    ASSERT_TRUE(Showing(SettingUI::NAME));
    PlayerData::Instance()->AddCoin(40);
    Frame();
    Tap(Centre(Widget("SettingUI/Back")));
    EXPECT_FALSE(Showing(SettingUI::NAME));
    EXPECT_TRUE(Showing(MainUI::NAME));
    EXPECT_EQ(Widget("MainUI/Gold/Text")->GetComponent<engine::Text>()->text, "40");
}

TEST_F(UISettingUITest, APressAnywhereOnTheScreenStaysOnTheScreen) {
    Open();
    // The dimmed background takes a press beside the panel; the HUD below never sees it.
    const std::vector<engine::RaycastResult> hits = ui().RaycastAll({20, 20});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "Background");
}

TEST(UISettingUIScreenshot, TheSettingsOverALevelShowTheirPanelAndSwitchesAtBothPhoneSizes) {
    for (int scale : {1, 2}) {
        const float k = static_cast<float>(scale);
        const Rendered shot = Render(SettingUI::NAME,
                                     {"SettingUI/Panel", "SettingUI/Sound/Button", "SettingUI/Back",
                                      "SettingUI/Sound/Label", "SettingUI/Vibrate/Label"},
                                     "hud-setting-" + std::to_string(scale), 30, 540 * scale, 960 * scale);
        ASSERT_TRUE(shot.image);
        const engine::Rect panel = shot.RectOf("SettingUI/Panel");
        const engine::Color white = shot.At({panel.xMin() + 30 * k, panel.center().y});
        EXPECT_GT(white.r + white.g + white.b, 2.9f);
        // The sound switch is on: green on the tick's side.
        const engine::Rect button = shot.RectOf("SettingUI/Sound/Button");
        const engine::Color base = shot.At({button.center().x, button.yMin() + 4 * k});
        EXPECT_GT(base.g, 0.6f);
        EXPECT_LT(base.r, 0.4f);
        const engine::Color back = shot.At(shot.RectOf("SettingUI/Back").center() + glm::vec2(-100, 0) * k);
        EXPECT_GT(back.b, 0.7f);
        // The labels' dark letters sit inside the panel.
        for (const char* label : {"SettingUI/Sound/Label", "SettingUI/Vibrate/Label"}) {
            const engine::Rect r = shot.RectOf(label);
            EXPECT_GE(r.xMin(), panel.xMin()) << label;
            int ink = 0;
            for (float y = r.yMin(); y < r.yMax(); ++y)
                for (float x = r.xMin(); x < r.xMax(); ++x) {
                    const engine::Color c = shot.At({x, y});
                    ink += c.r + c.g + c.b < 1.2f;
                }
            EXPECT_GT(ink, 400 * scale * scale) << label;
        }
    }
}

}  // namespace
}  // namespace peckish::test
