/*
 * Checks the device profile table through its static lookups: the whole list, a search by name,
 * the default and the current profile. The current profile is shared by the whole process, so the
 * test that switches it puts the default back before it ends.
 */
#include "engine/platform/DeviceProfile.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::DevicePlatform;
using engine::platform::DeviceProfile;

// The game's device class: below 1200 MHz low (1); at least 2001 MHz with at least 4096 MB high
// (3); otherwise middle (2).
int DeviceClass(const DeviceProfile& p) {
    // Speed is tested first, so 1199 MHz is class 1 whatever the memory; 2001 MHz with 4095 MB
    // falls through to class 2.
    if (p.processorFrequencyMHz < 1200) return 1;
    if (p.systemMemoryMB >= 4096 && p.processorFrequencyMHz >= 2001) return 3;
    return 2;
}

TEST(DeviceProfile, EachProfileIsTheDeviceItIsNamedFor) {
    struct Case {
        const char* name;
        DevicePlatform platform;
        int deviceClass;
    };
    const Case cases[] = {
        {"phone", DevicePlatform::Android, 3},
        {"phone-mid", DevicePlatform::Android, 2},
        {"phone-low", DevicePlatform::Android, 1},
        {"desktop", DevicePlatform::Desktop, 3},
    };
    // A profile added without a row here fails this check; the loop alone would not notice it.
    ASSERT_EQ(DeviceProfile::All().size(), std::size(cases));
    for (const Case& c : cases) {
        std::string error;
        const DeviceProfile* p = DeviceProfile::Find(c.name, &error);
        // An assertion that stops the test, because p is dereferenced below.
        ASSERT_NE(p, nullptr) << error;
        EXPECT_EQ(p->platform, c.platform) << c.name;
        EXPECT_EQ(p->isMobile(), c.platform == DevicePlatform::Android) << c.name;
        EXPECT_EQ(DeviceClass(*p), c.deviceClass) << c.name;
        EXPECT_LT(p->screenWidth, p->screenHeight) << c.name;  // portrait
    }
    EXPECT_EQ(DeviceProfile::Default().name, "phone");
    EXPECT_EQ(DeviceProfile::Current().name, "phone");
}

TEST(DeviceProfile, AnUnknownNameListsTheKnownOnes) {
    std::string error;
    EXPECT_EQ(DeviceProfile::Find("tablet", &error), nullptr);
    EXPECT_EQ(error, "unknown device \"tablet\"; the devices are phone, phone-mid, phone-low, desktop");
}

TEST(DeviceProfile, TheProgramSelectsTheCurrentProfile) {
    // The result is dereferenced unchecked, so the name must be one that the first test finds.
    DeviceProfile::SetCurrent(*DeviceProfile::Find("desktop", nullptr));
    EXPECT_STREQ(DeviceProfile::Current().platformName(), "Desktop");
    DeviceProfile::SetCurrent(DeviceProfile::Default());
    EXPECT_STREQ(DeviceProfile::Current().platformName(), "Android");
}

}  // namespace
