#pragma once
// A TrueType font (stb_truetype): measurement for layout, and glyphs rasterised on demand into
// atlas pages that the renderer samples. Sizes are em sizes in pixels. Loaded for AssetKind::Font
// ("Fonts/Title" -> Fonts/Title.ttf, .otf or .ttc, or a font map Fonts/Title.fontmap naming a font
// installed on the system); Font::Default() is the game's own "Fonts/Default" when the content has
// one, else DejaVu Sans as installed on the machine.
//
// Text is UTF-8; bytes that are not valid UTF-8 read as U+FFFD. Glyphs the font lacks draw as its
// missing-glyph box. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/Resources.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// A rasterised glyph at one pixel size.
struct Glyph {
    int page = -1;           // atlas page, -1 when the glyph has no pixels (a space)
    Rect uv;                 // in the page, 0..1
    glm::vec2 offset{0.0f};  // bottom-left corner of the bitmap from the pen position, pixels, y up
    glm::vec2 size{0.0f};    // bitmap size in pixels
    float advance = 0;       // pen advance in pixels
};

// One line of laid-out text: a byte range of the source (without the break) and its width.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
};

class Font final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::Font;
    // Atlas pages are this many texels a side (one byte each, held twice: here and by the GPU); a
    // page fits the largest glyph, and the game's text at all its sizes takes one or two.
    static constexpr int kPageSize = 512;
    static constexpr int kMaxRasterSize = 256;  // larger text scales glyphs drawn at this size
    // Atlas pages at most; when they are full the atlas starts over on the same pages, and glyphs
    // are rasterised again as they are drawn (text shown at ever-changing sizes cannot grow it).
    static constexpr int kMaxPages = 8;

    // Null with a message when the bytes are not a usable TrueType or OpenType font.
    static std::shared_ptr<Font> FromBytes(std::string path, std::vector<uint8_t> bytes, std::string* error);
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, std::string* error);
    // A font map: a small JSON file that names installed font files instead of carrying one,
    //     {"files": ["fonts/truetype/wqy/wqy-microhei.ttc"], "package": "fonts-wqy-microhei"}
    // Each file is a path inside the system's shared data folders ($XDG_DATA_DIRS, by default
    // /usr/local/share and /usr/share); the first one installed is loaded, under the resource path
    // `path`. A path that is absolute or has a ".." segment is refused. Null with a message (naming
    // the package to install when nothing is installed) otherwise.
    static std::shared_ptr<Font> FromMapFile(const std::filesystem::path& mapFile, std::string path,
                                             std::string* error);
    // The folders FromMapFile looks in, in order.
    static std::vector<std::filesystem::path> SharedDataFolders();
    // The default font, loaded once; null (with one logged error) when none can be found.
    static std::shared_ptr<Font> Default();

    // Metrics in pixels for an em size in pixels.
    float Ascent(float size) const;      // above the baseline
    float Descent(float size) const;     // below the baseline, positive
    float LineHeight(float size) const;  // baseline to baseline
    float Advance(char32_t codepoint, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    bool HasGlyph(char32_t codepoint) const;

    // Width of the widest line (lines split at '\n').
    float MeasureWidth(std::string_view text, float size) const;
    // Width and height of the text as drawn, wrapped at wrapWidth when it is above 0.
    glm::vec2 Measure(std::string_view text, float size, float wrapWidth = 0) const;
    // Lines split at '\n' and, when maxWidth is above 0, wrapped at spaces (or between ideographs,
    // or inside a word that alone is too wide) so that no line is wider than maxWidth.
    std::vector<TextLine> WrapLines(std::string_view text, float size, float maxWidth = 0) const;

    // The font file's bytes (the debug GUI builds its own atlas from them).
    const std::vector<uint8_t>& bytes() const;

    // Rasteriser side: the glyph at a whole pixel size (1..kMaxRasterSize), added to an atlas page
    // the first time.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    const std::vector<std::shared_ptr<Texture>>& pages() const { return m_pages; }
    // The whole pixel size glyphs are rasterised at for an em size.
    static int RasterSize(float size);

    ~Font() override;

private:
    struct Impl;
    Font(std::string path, std::unique_ptr<Impl> impl);
    struct Metrics {
        int glyph = 0;
        int advance = 0;  // font units
    };
    const Metrics& MetricsOf(char32_t codepoint) const;
    float Scale(float size) const;
    bool AllocateInAtlas(int w, int h, int* page, int* x, int* y);

    std::unique_ptr<Impl> m_impl;
    mutable std::unordered_map<char32_t, Metrics> m_metrics;
    mutable std::unordered_map<uint64_t, int> m_kerning;  // glyph pair -> font units
    std::unordered_map<uint64_t, Glyph> m_glyphs;         // codepoint and pixel size
    std::vector<std::shared_ptr<Texture>> m_pages;
    int m_page = -1;                                    // the page being filled
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;  // packing cursor in that page
};

// Next code point of UTF-8 text at `i`, advancing `i`; U+FFFD for a byte that starts no valid sequence.
char32_t DecodeUtf8(std::string_view text, size_t& i);

}  // namespace engine
