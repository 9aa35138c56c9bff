#pragma once
// The size of the game's drawable area in pixels: the window's drawable size, or the device
// profile's screen in headless runs.

namespace engine {

class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    static float dpi() { return s_dpi; }
    static void SetSize(int width, int height) {
        s_width = width > 0 ? width : 1;
        s_height = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { s_dpi = dpi; }

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
    static inline float s_dpi = 160;
};

}  // namespace engine
