#include "engine/platform/DeviceProfile.h"

namespace engine::platform {

namespace {

std::vector<DeviceProfile> MakeProfiles() {
    std::vector<DeviceProfile> profiles;
    // A recent flagship: eight cores up to 2.84 GHz, 8 GB of memory (Android reports a little less).
    profiles.push_back({"phone", "simulated high-end Android phone", DevicePlatform::Android, 2841, 7680,
                        "English", 1080, 1920, 420});
    // A mid-range phone: plenty of memory, a slower processor.
    profiles.push_back({"phone-mid", "simulated mid-range Android phone", DevicePlatform::Android, 1800, 4096,
                        "English", 720, 1280, 320});
    // An entry-level phone: four slow cores, 1 GB of memory.
    profiles.push_back({"phone-low", "simulated low-end Android phone", DevicePlatform::Android, 1100, 1024,
                        "English", 480, 854, 240});
    // The desktop as it is: no phone services, no ads.
    profiles.push_back(
        {"desktop", "plain desktop", DevicePlatform::Desktop, 3600, 16384, "English", 540, 960, 96});
    return profiles;
}

DeviceProfile& CurrentProfile() {
    static DeviceProfile current = DeviceProfile::Default();
    return current;
}

}  // namespace

const char* DevicePlatformName(DevicePlatform platform) {
    switch (platform) {
        case DevicePlatform::Android:
            return "Android";
        case DevicePlatform::IOS:
            return "iOS";
        case DevicePlatform::Desktop:
            return "Desktop";
    }
    return "Desktop";
}

const std::vector<DeviceProfile>& DeviceProfile::All() {
    static const std::vector<DeviceProfile> profiles = MakeProfiles();
    return profiles;
}

const DeviceProfile& DeviceProfile::Default() {
    return All().front();
}

std::string DeviceProfile::Names() {
    std::string names;
    for (const DeviceProfile& p : All()) {
        if (!names.empty()) names += ", ";
        names += p.name;
    }
    return names;
}

const DeviceProfile* DeviceProfile::Find(std::string_view name, std::string* error) {
    for (const DeviceProfile& p : All()) {
        if (p.name == name) return &p;
    }
    if (error) *error = "unknown device \"" + std::string(name) + "\"; the devices are " + Names();
    return nullptr;
}

const DeviceProfile& DeviceProfile::Current() {
    return CurrentProfile();
}

void DeviceProfile::SetCurrent(const DeviceProfile& profile) {
    CurrentProfile() = profile;
}

}  // namespace engine::platform
