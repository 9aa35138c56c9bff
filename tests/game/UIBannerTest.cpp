// No control under the banner: on every device profile, at the device's own screen and in the
// desktop window, every button, toggle and field of every screen (shown or not yet) lies above the
// band the banner takes along the bottom edge.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Screen.h"
#include "engine/platform/BannerView.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "game/ui/FailUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/SettingUI.h"
#include "game/ui/SkinUI.h"
#include "game/ui/StoreUI.h"
#include "tests/game/GameManagerTestSupport.h"

namespace peckish::test {
namespace {

using engine::platform::BannerView;
using engine::platform::DeviceProfile;

class UIBannerTest : public GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        engine::Screen::SetSize(540, 960);
        engine::Screen::SetDpi(160);
    }
};

TEST_F(UIBannerTest, EveryScreenKeepsItsControlsAboveTheBannerOnEveryDevice) {
    const std::vector<const char*> screens = {MainUI::NAME, FailUI::NAME, SettingUI::NAME, SkinUI::NAME,
                                              StoreUI::NAME};
    for (const char* name : screens)
        ASSERT_TRUE(UIManager_GetUIClass::IsRegistered(name)) << name;
    struct Screen {
        std::string what;
        int width, height;
        float dpi;
    };
    for (const DeviceProfile& device : DeviceProfile::All()) {
        // The device's own screen, and the desktop window that shows it at 540 x 960.
        const std::vector<Screen> sizes = {
            {device.name, device.screenWidth, device.screenHeight, device.screenDpi},
            {device.name + " in the window", 540, 960, device.screenDpi * 540 / device.screenWidth}};
        for (const Screen& size : sizes) {
            engine::Screen::SetSize(size.width, size.height);
            engine::Screen::SetDpi(size.dpi);
            // The banner the game asks for: 320 x 50 points at the bottom centre.
            const engine::platform::PixelRect banner = BannerView::Place(
                engine::platform::BannerPosition::BottomCenter, {320, 50}, size.width, size.height, size.dpi);
            Start(device.name.c_str());
            RunFor(4);  // the ad service starts and the banner loads
            if (device.isMobile()) {
                const std::vector<BannerView> shown = services->ads().banners();
                ASSERT_EQ(shown.size(), 1u) << size.what;
                EXPECT_TRUE(shown[0].onScreen()) << size.what;
                EXPECT_EQ(shown[0].rect.y, banner.y) << size.what;
                EXPECT_EQ(shown[0].rect.height, banner.height) << size.what;
            }
            int controls = 0;
            for (const char* name : screens) {
                UIManager::Instance().ShowGameUI(name);
                Frame();
                engine::GameObject* view = UIManager::Instance().GetView(name);
                ASSERT_TRUE(view) << name;
                for (engine::Selectable* control : view->GetComponentsInChildren<engine::Selectable>(true)) {
                    ++controls;
                    const engine::Rect r = engine::RectTransformUtility::ScreenRect(
                        *control->gameObject()->GetComponent<engine::RectTransform>());
                    // Above the whole band, not only the banner's width.
                    EXPECT_GE(r.yMin(), banner.y + banner.height)
                        << control->gameObject()->Path() << " on " << size.what << ": " << r.yMin()
                        << " under the banner's top " << banner.y + banner.height;
                }
            }
            EXPECT_GT(controls, 20) << size.what;
        }
    }
}

}  // namespace
}  // namespace peckish::test
