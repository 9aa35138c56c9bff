/*
 * Turns picture files into bottom-first 8-bit pixels, lets code read, set and halve them, and
 * writes them out as PNG. Picture files keep their top row first, so rows are flipped once on the
 * way in, in Decode, and once on the way out, in SavePng. LoadFile fetches the bytes with
 * ReadFileBytes and leaves the rest to Decode. SavePng builds the finished PNG in memory, with
 * zlib where the build has it and with stb otherwise, before WriteWhole touches the disk. Failures
 * come back as null or false, and a message is stored where the caller passed a string for it.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>
#ifdef PECKISH_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace engine {

namespace {

// Clamps before scaling, so values outside 0 to 1 saturate rather than wrap in the cast. Rounds to
// nearest: 0.5 gives 127.5 and is stored as 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Swaps rows in place from both ends through one spare row. The halved height rounds down, so an
// odd picture keeps its middle row: with 5 rows, 0 swaps with 4 and 1 with 3.
void FlipRows(uint8_t* pixels, int width, int height, int channels) {
    const size_t stride = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels + static_cast<size_t>(y) * stride;
        uint8_t* b = pixels + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

#ifdef PECKISH_HAVE_ZLIB
// A PNG made with zlib at its fastest level, rows unfiltered: about a third of the time stb's
// writer takes at its lightest useful level, and as small for the game's pictures.
bool EncodePng(int width, int height, int channels, const uint8_t* topFirst, std::vector<uint8_t>* png) {
    const size_t stride = static_cast<size_t>(width) * channels;
    // PNG wants a filter byte ahead of each row, hence the extra byte per row. For 2 RGB pixels
    // the stride is 6, so row 1 starts at byte 7 and its pixels at byte 8.
    std::vector<uint8_t> rows((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        rows[y * (stride + 1)] = 0;  // no filter
        std::memcpy(&rows[y * (stride + 1) + 1], topFirst + y * stride, stride);
    }
    // The bound is the worst case for the buffer; compress2 then overwrites packedSize with the
    // length really used. The IDAT chunk must therefore take packedSize, not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) !=
        Z_OK)
        return false;
    // PNG numbers are big-endian whatever the machine: 258 becomes 0, 0, 1, 2.
    auto be32 = [](uint32_t v, uint8_t* to) {
        to[0] = static_cast<uint8_t>(v >> 24), to[1] = static_cast<uint8_t>(v >> 16);
        to[2] = static_cast<uint8_t>(v >> 8), to[3] = static_cast<uint8_t>(v);
    };
    auto chunk = [&](const char type[4], const uint8_t* data, size_t size) {
        uint8_t head[8];
        be32(static_cast<uint32_t>(size), head);
        std::memcpy(head + 4, type, 4);
        // The checksum covers the type and the data but not the length, so it starts at head + 4
        // and is carried on over the data.
        uLong crc = crc32(0, head + 4, 4);
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        uint8_t tail[4];
        be32(static_cast<uint32_t>(crc), tail);
        png->insert(png->end(), head, head + 8);
        if (size > 0) png->insert(png->end(), data, data + size);
        png->insert(png->end(), tail, tail + 4);
    };
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png->assign(kSignature, kSignature + 8);
    // Indexed by channel count, so slot 0 only fills the place: 3 channels give colour type 2.
    static constexpr uint8_t kColourType[5] = {0, 0, 4, 2, 6};  // grey, grey and alpha, RGB, RGBA
    // The last three bytes stay zero: the standard compression and filter methods, and no
    // interlacing.
    uint8_t header[13] = {};
    be32(static_cast<uint32_t>(width), header);
    be32(static_cast<uint32_t>(height), header + 4);
    header[8] = 8;  // bits a channel
    header[9] = kColourType[channels];
    chunk("IHDR", header, sizeof header);
    chunk("IDAT", packed.data(), packedSize);
    chunk("IEND", nullptr, 0);
    return true;
}
#endif

// Writes the bytes with every step checked: a full disk gives an error, and no cut file is left.
bool WriteWhole(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a close that fails counts as a
    // failed write too.
    if (out && std::fclose(out) != 0) ok = false;
    if (ok) return true;
    // Taken before the filesystem calls below, which may change errno.
    const int why = errno;
    std::error_code ec;
    // A file that could not be opened is left as it was, and the regular-file test keeps a device
    // given as the path from being removed.
    if (out && std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    if (error) *error = "cannot write " + file.string() + ": " + std::strerror(why);
    return false;
}

}  // namespace

// Negative sides become 0, and a channel count other than 1 becomes 4. The buffer size is worked
// out from the members, so m_pixels must stay declared after them. Zeroed pixels are transparent
// black.
Image::Image(int width, int height, int channels)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_channels(channels == 1 ? 1 : 4),
      m_pixels(static_cast<size_t>(m_width) * m_height * m_channels, 0) {}

// A single-channel picture reads as white with its byte as the alpha, which matches SetPixel
// storing just the alpha there.
Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * m_channels;
    if (m_channels == 1) return Color{1, 1, 1, p[0] / 255.0f};
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * m_channels;
    if (m_channels == 1) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Image::Fill(const Color& c) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            SetPixel(x, y, c);
}

Image Image::HalfSize() const {
    if (empty()) return {};
    Image half(std::max(1, m_width / 2), std::max(1, m_height / 2), m_channels);
    // The source pixels [first, end) along one side under target pixel i.
    auto span = [](int i, int from, int to) {
        // The start rounds down and the end rounds up, so no source pixel is left out. Going from
        // 5 to 2, target 0 covers [0, 3) and target 1 covers [2, 5); the middle pixel counts in
        // both.
        return std::pair{i * from / to, ((i + 1) * from + to - 1) / to};
    };
    const int n = m_channels;
    for (int y = 0; y < half.m_height; ++y) {
        const auto [y0, y1] = span(y, m_height, half.m_height);
        for (int x = 0; x < half.m_width; ++x) {
            const auto [x0, x1] = span(x, m_width, half.m_width);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = m_pixels.data() + (static_cast<size_t>(sy) * m_width) * n;
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < n; ++c)
                        sum[c] += row[sx * n + c];
            }
            const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* out = half.m_pixels.data() + (static_cast<size_t>(y) * half.m_width + x) * n;
            for (int c = 0; c < n; ++c)
                out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return half;
}

std::optional<Image> Image::Decode(const uint8_t* bytes, size_t size, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<Image> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!bytes || size == 0) return fail("no image data");
    // stb takes the length as an int, so a larger size must be refused before the cast below.
    if (size > static_cast<size_t>(INT32_MAX)) return fail("image file too large");
    int w = 0, h = 0, n = 0;
    const int len = static_cast<int>(size);
    // Check the size before decoding, so a damaged or hostile header cannot ask for gigabytes.
    if (!stbi_info_from_memory(bytes, len, &w, &h, &n))
        return fail(std::string("not an image: ") + stbi_failure_reason());
    // At the largest size allowed, 8192 x 8192 RGBA pixels take 256 MiB.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return fail("image of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels is too large (at most " + std::to_string(kMaxSide) + " a side)");
    // The 4 asks for RGBA whatever the file holds. n still reports the file's own channel count,
    // so it must not be used to size the copy.
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &n, 4);
    if (!pixels) return fail(std::string("cannot decode image: ") + stbi_failure_reason());
    Image image(w, h, 4);
    std::memcpy(image.m_pixels.data(), pixels, image.m_pixels.size());
    stbi_image_free(pixels);
    FlipRows(image.m_pixels.data(), w, h, 4);
    return image;
}

std::optional<Image> Image::LoadFile(const std::filesystem::path& file, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, &bytes)) {
        if (error) *error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::string why;
    // Decode's message goes to a local string first, so that the file's name can be put in front
    // of it.
    std::optional<Image> image = Decode(bytes.data(), bytes.size(), &why);
    if (!image && error) *error = file.string() + ": " + why;
    return image;
}

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>* bytes) {
    // Opened at the end, so the position is the file's size. An empty file succeeds with no bytes,
    // which Decode then refuses; after a short read the result is false but the vector has already
    // been resized.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes->resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes->data()), size));
}

bool Image::SavePng(const std::filesystem::path& file, std::string* error) const {
    if (empty()) {
        if (error) *error = "nothing to write: the image is empty";
        return false;
    }
    // Opaque pictures (screenshots) are written without their alpha channel: a quarter less to
    // compress.
    bool opaque = m_channels == 4;
    // Steps over the alpha bytes and stops at the first that is not 255. A single-channel picture
    // starts as not opaque and skips the loop.
    for (size_t i = 3; opaque && i < m_pixels.size(); i += 4)
        opaque = m_pixels[i] == 255;
    const int channels = opaque ? 3 : m_channels;
    std::vector<uint8_t> topFirst;
    if (opaque) {
        topFirst.resize(static_cast<size_t>(m_width) * m_height * 3);
        for (size_t p = 0, q = 0; p < m_pixels.size(); p += 4, q += 3)
            std::memcpy(&topFirst[q], &m_pixels[p], 3);
    } else {
        topFirst = m_pixels;
    }
    // The flip works on the copy, so the image itself stays unchanged, and it needs the channel
    // count of the copy, which may be 3 rather than 4.
    FlipRows(topFirst.data(), m_width, m_height, channels);
    // Made in memory, then written.
    std::vector<uint8_t> png;
#ifdef PECKISH_HAVE_ZLIB
    const bool made = EncodePng(m_width, m_height, channels, topFirst.data(), &png);
#else
    // The writer's lightest compression, and rows stored without a prediction filter: trying every
    // filter on every row costs more than all the rest, and the game's flat-coloured sprites even
    // compress smallest unfiltered.
    stbi_write_png_compression_level = 5;
    // Both settings are globals of the library, so they also hold for later PNG writes through it.
    stbi_write_force_png_filter = 0;
    // Passed as a plain function pointer, so it cannot capture; the vector arrives through the
    // context pointer instead.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    const bool made = stbi_write_png_to_func(append, &png, m_width, m_height, channels, topFirst.data(),
                                             m_width * channels) != 0;
#endif
    if (!made) {
        if (error) *error = "cannot make the PNG for " + file.string();
        return false;
    }
    return WriteWhole(file, png, error);
}

}  // namespace engine
