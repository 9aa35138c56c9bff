#pragma once
// The device the game believes it runs on: platform, processor, memory, language and screen. The
// desktop program simulates an Android phone by default, so every rule the game ties to the platform
// (device class, ads only on phones, the vibration plug-in) runs on the desktop too; `--device NAME`
// picks another profile.

#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

enum class DevicePlatform { Android, IOS, Desktop };

// "Android", "iOS", "Desktop".
const char* DevicePlatformName(DevicePlatform platform);

struct DeviceProfile {
    std::string name;   // what `--device` takes
    std::string model;  // a human description for logs and help
    DevicePlatform platform = DevicePlatform::Android;
    int processorFrequencyMHz = 0;
    int systemMemoryMB = 0;
    std::string language = "English";  // the system language by its English name
    int screenWidth = 540;             // pixels
    int screenHeight = 960;
    float screenDpi = 160;

    // Android and iOS devices: the platforms that show ads and have the phone-side services.
    bool isMobile() const { return platform == DevicePlatform::Android || platform == DevicePlatform::IOS; }
    const char* platformName() const { return DevicePlatformName(platform); }

    // Every profile, the default first: "phone" (a high-end Android phone), "phone-mid", "phone-low"
    // and "desktop" (the plain desktop, where the game shows no ads).
    static const std::vector<DeviceProfile>& All();
    static const DeviceProfile& Default();
    // The profile of that name, or null with `error` naming the known profiles.
    static const DeviceProfile* Find(std::string_view name, std::string* error);
    // "phone, phone-mid, phone-low, desktop".
    static std::string Names();

    // The profile the running program simulates (the default until the program selects one).
    static const DeviceProfile& Current();
    static void SetCurrent(const DeviceProfile& profile);
};

}  // namespace engine::platform
