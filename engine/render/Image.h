#pragma once
// A CPU-side picture: 8-bit RGBA (or single-channel) pixels, rows stored bottom row first so that
// pixel (0, 0) is the bottom-left corner, as on screen. Reads and writes PNG files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Color.h"

namespace engine {

class Image {
public:
    // Largest side accepted from a file; bigger pictures are refused rather than allocated.
    static constexpr int kMaxSide = 8192;

    Image() = default;
    Image(int width, int height, int channels = 4);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_channels; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    uint8_t* data() { return m_pixels.data(); }
    const uint8_t* data() const { return m_pixels.data(); }
    size_t sizeInBytes() const { return m_pixels.size(); }

    // (x, y) from the bottom-left corner; out-of-range reads give transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    void Fill(const Color& color);
    // The next smaller mipmap level: half the size each way (at least 1 pixel), each pixel the
    // mean of the pixels it covers (2 x 2 of them for even sides, a third row or column for odd).
    Image HalfSize() const;

    // Decodes PNG (or any format stb_image reads) into RGBA. Null with a message on failure.
    static std::optional<Image> Decode(const uint8_t* bytes, size_t size, std::string* error);
    static std::optional<Image> LoadFile(const std::filesystem::path& file, std::string* error);
    // Writes the pixels as a PNG file: single-channel, RGBA, or RGB when every pixel is opaque.
    bool SavePng(const std::filesystem::path& file, std::string* error) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_channels = 4;
    std::vector<uint8_t> m_pixels;
};

// The whole of a file in one read; false when it cannot be opened or read.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>* bytes);

}  // namespace engine
