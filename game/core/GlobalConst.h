/*
 * Compile-time constants for building resource paths: each PATH_ string ends in a slash, so an
 * asset name is appended directly, while SOUND_BGM is a whole path without a trailing slash.
 */
#pragma once
// Resource prefixes and shared constants.

namespace peckish {

class GlobalConst {
public:
    static constexpr const char* PATH_UI = "Prefabs/UI/";
    static constexpr const char* PATH_IMAGE = "Image/";
    static constexpr const char* PATH_CONFIG = "Config/";
    static constexpr const char* PATH_EFFECT = "Effect/";
    static constexpr const char* PATH_SOUND = "Sound/";
    static constexpr const char* PATH_FONT = "Font/";
    static constexpr const char* PATH_ANIMATOR = "Animator/";
    static constexpr const char* SOUND_BGM = "Sound/Bgm";
    static constexpr int MAX_STAGE_NUM = 5;
};

}  // namespace peckish
