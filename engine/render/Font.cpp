/*
 * Loads TrueType and OpenType fonts with stb_truetype, measures and wraps UTF-8 text, and draws
 * glyphs into atlas textures when first asked for them. The file, map and byte loaders meet in
 * FromBytes, which checks the table directory before stb_truetype reads the data. Measuring uses
 * advances and kerning cached in font units and scaled on each call, so one entry serves every
 * size. GetGlyph caches a bitmap per character and pixel size, in a place chosen by
 * AllocateInAtlas. Even const measuring calls fill caches, so a font must not be used from two
 * threads at once.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/render/Image.h"

namespace engine {

// stb_truetype does not copy the file: info points into bytes, so the buffer must stay unchanged
// and live as long as info is used.
struct Font::Impl {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    float emScale = 1;                         // pixels per font unit at an em size of 1 pixel
};

namespace {

// Font files are big-endian. Building the value byte by byte works on any host and at any
// alignment.
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// stb_truetype trusts the file's offsets. Check the table directory first so that a truncated or
// damaged file is refused instead of read out of bounds.
bool CheckTables(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const size_t size = bytes.size();
    // The fixed header in front of the table records takes 12 bytes.
    if (size < 12) return fail("not a font: too short");
    size_t base = 0;
    // A collection has its font count at byte 8 and the offset of its first font at byte 12. Only
    // that first font is checked, which matches index 0 in FromBytes.
    if (std::memcmp(bytes.data(), "ttcf", 4) == 0) {
        if (size < 16 || ReadU32(bytes.data() + 8) == 0) return fail("font collection without fonts");
        base = ReadU32(bytes.data() + 12);
        // Testing base first keeps the unsigned subtraction from wrapping.
        if (base > size || size - base < 12) return fail("font collection points outside the file");
    }
    const uint8_t* head = bytes.data() + base;
    const uint32_t version = ReadU32(head);
    if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
        return fail("not a TrueType or OpenType font");
    const size_t tables = ReadU16(head + 4);
    // Each record takes 16 bytes: tag, checksum, offset and length. Ten tables need 172 bytes from
    // base on.
    if (tables == 0 || base + 12 + tables * 16 > size) return fail("font table directory is cut short");
    bool cmap = false, headTable = false, hhea = false, hmtx = false, outlines = false, loca = false,
         glyf = false;
    for (size_t t = 0; t < tables; ++t) {
        const uint8_t* rec = head + 12 + t * 16;
        // Kept in 64 bits because the sum of two large 32-bit values would wrap and pass the test
        // below.
        const uint64_t offset = ReadU32(rec + 8), length = ReadU32(rec + 12);
        if (offset + length > size) return fail("a font table lies outside the file");
        auto is = [&](const char* tag) { return std::memcmp(rec, tag, 4) == 0; };
        // For cmap, head and hhea, a table shorter than its fixed header counts as missing.
        if (is("cmap")) cmap = length >= 4;
        if (is("head")) headTable = length >= 54;
        if (is("hhea")) hhea = length >= 36;
        if (is("hmtx")) hmtx = true;
        if (is("loca")) loca = true;
        if (is("glyf")) glyf = true;
        if (is("CFF ")) outlines = true;
    }
    // TrueType outlines need both tables, as loca says where each glyph starts in glyf. OpenType
    // fonts with CFF outlines need neither.
    if (loca && glyf) outlines = true;
    if (!cmap || !headTable || !hhea || !hmtx || !outlines) return fail("font lacks a table it needs");
    return true;
}

// Tries the font set at build time, if there is one, then DejaVu Sans in each XDG_DATA_DIRS folder
// in order. The error_code overloads make an unreadable folder count as a miss instead of
// throwing. An empty path means nothing was found.
std::filesystem::path FindDefaultFontFile() {
#ifdef PECKISH_DEFAULT_FONT_FILE
    {
        std::error_code ec;
        std::filesystem::path found = PECKISH_DEFAULT_FONT_FILE;
        if (std::filesystem::is_regular_file(found, ec)) return found;
    }
#endif
    // The shared data folders of the freedesktop layout.
    if (const char* dirs = std::getenv("XDG_DATA_DIRS")) {
        std::string_view rest = dirs;
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string_view dir = rest.substr(0, colon);
            if (!dir.empty()) {
                std::error_code ec;
                std::filesystem::path p =
                    std::filesystem::path(std::string(dir)) / "fonts/truetype/dejavu/DejaVuSans.ttf";
                if (std::filesystem::is_regular_file(p, ec)) return p;
            }
            if (colon == std::string_view::npos) break;
            rest = rest.substr(colon + 1);
        }
    }
    return {};
}

// Covers CJK characters, Hangul syllables and full-width forms. WrapLines may break a line before
// or after one of these without a space.
bool IsIdeograph(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace

// Decodes the character at i and moves i past it; i must be below the text's size. Malformed input
// gives U+FFFD and moves on by a single byte, so callers' loops keep advancing and pick up again
// at the next valid start. The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. It exposes overlong forms such as C0 80,
    // which would decode to 0.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte, or one from 0xF8 up, cannot start a character.
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // UTF-8 also forbids surrogate halves and values past the end of Unicode, even when the bytes
    // are well formed.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

Font::Font(std::string path, std::unique_ptr<Impl> impl)
    : Asset(Kind, std::move(path)), m_impl(std::move(impl)) {}

Font::~Font() = default;

// Returns null on failure, with the reason in error if one was passed. The bytes move into Impl
// before stbtt_InitFont runs, because info keeps pointing at them.
std::shared_ptr<Font> Font::FromBytes(std::string path, std::vector<uint8_t> bytes, std::string* error) {
    std::string why;
    if (!CheckTables(bytes, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        if (error) *error = "not a usable font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Makes a size mean the em size. With 2048 units per em the scale is 1/2048, so an advance of
    // 1024 units at size 16 comes to 8 pixels.
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    // Every measurement is multiplied by this scale, and line height builds on ascent minus
    // descent, so neither may be zero, negative or not finite.
    if (!(impl->emScale > 0) || !std::isfinite(impl->emScale) || impl->ascent - impl->descent <= 0) {
        if (error) *error = "font has no usable metrics";
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(path), std::move(impl)));
}

// The asset is named after the file without folder or extension: fonts/Title.ttf becomes Title.
std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, &bytes)) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    std::string why;
    std::shared_ptr<Font> font = FromBytes(file.stem().string(), std::move(bytes), &why);
    if (!font && error) *error = file.string() + ": " + why;
    return font;
}

// Folders keep their listed order, so FromMapFile prefers the earlier ones. Empty entries, as in
// "a::b", are skipped.
std::vector<std::filesystem::path> Font::SharedDataFolders() {
    // The freedesktop layout: $XDG_DATA_DIRS, or its documented default when unset or empty.
    const char* env = std::getenv("XDG_DATA_DIRS");
    std::string_view rest = env && *env ? env : "/usr/local/share/:/usr/share/";
    std::vector<std::filesystem::path> folders;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) folders.emplace_back(std::string(dir));
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    return folders;
}

// Loads the first installed font from a JSON list of relative paths, trying every shared folder
// for one path before going on to the next. All paths are checked before any font is opened, so
// one bad entry refuses the whole map. A font that is found but cannot be read or used ends the
// search with an error; later entries are not tried.
std::shared_ptr<Font> Font::FromMapFile(const std::filesystem::path& mapFile, std::string path,
                                        std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = mapFile.string() + ": " + why;
        return nullptr;
    };
    std::ifstream in(mapFile, std::ios::binary);
    if (!in) return fail("cannot open the font map");
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const nlohmann::json map = nlohmann::json::parse(in, nullptr, false);
    if (map.is_discarded() || !map.is_object()) return fail("a font map is a JSON object");
    const auto files = map.find("files");
    if (files == map.end() || !files->is_array() || files->empty())
        return fail("\"files\" must list at least one font file");
    std::string package;
    if (auto it = map.find("package"); it != map.end() && it->is_string()) package = it->get<std::string>();
    std::vector<std::filesystem::path> relative;
    for (const nlohmann::json& f : *files) {
        if (!f.is_string() || f.get<std::string>().empty()) return fail("\"files\" holds paths as strings");
        const std::filesystem::path p(f.get<std::string>());
        bool climbs = false;
        for (const std::filesystem::path& part : p)
            climbs = climbs || part == "..";
        // Joining an absolute path to a folder would replace the folder, and a ".." part could
        // climb out of it.
        if (p.is_absolute() || p.has_root_name() || climbs)
            return fail("refused font path \"" + p.string() +
                        "\": it must lie inside the shared data folders");
        relative.push_back(p);
    }
    const std::vector<std::filesystem::path> folders = SharedDataFolders();
    for (const std::filesystem::path& p : relative) {
        for (const std::filesystem::path& folder : folders) {
            std::error_code ec;
            const std::filesystem::path file = folder / p;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(file, &bytes)) return fail("cannot read " + file.string());
            std::string why;
            std::shared_ptr<Font> loaded = FromBytes(path, std::move(bytes), &why);
            if (!loaded) return fail(file.string() + ": " + why);
            return loaded;
        }
    }
    std::string names;
    for (const std::filesystem::path& p : relative)
        names += (names.empty() ? "" : ", ") + p.string();
    // The package name serves only as a hint in this message.
    return fail("none of its fonts is installed (" + names + ")" +
                (package.empty() ? std::string() : "; install the package " + package));
}

// Searches once per run and shares the result. The flag is set before the search, so after a
// failure later calls return null without searching or logging again.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (font || tried) return font;
    tried = true;
    // A project's own Fonts/Default takes precedence over an installed font. If it fails to load,
    // the search below still runs.
    if (!Resources::Resolve("Fonts/Default", Kind).empty()) font = Resources::Load<Font>("Fonts/Default");
    if (font) return font;
    std::filesystem::path file = FindDefaultFontFile();
    if (file.empty()) {
        Log::Error("no default font: DejaVuSans.ttf (fonts-dejavu-core) was not found");
        return nullptr;
    }
    std::string error;
    font = FromFile(file, &error);
    if (!font) Log::Error("default font: " + error);
    return font;
}

const std::vector<uint8_t>& Font::bytes() const {
    return m_impl->bytes;
}

// Negative sizes count as zero, so no measurement changes its sign.
float Font::Scale(float size) const {
    return m_impl->emScale * std::max(0.0f, size);
}
float Font::Ascent(float size) const {
    return m_impl->ascent * Scale(size);
}
// The file stores the descent as a negative number below the baseline; callers get a positive
// distance.
float Font::Descent(float size) const {
    return -m_impl->descent * Scale(size);
}
// Ascent 1900, descent -500 and no gap make 2400 units; with 2048 units per em, size 16 gives
// 18.75 pixels.
float Font::LineHeight(float size) const {
    return (m_impl->ascent - m_impl->descent + m_impl->lineGap) * Scale(size);
}

// A character the font lacks maps to glyph 0, the missing-glyph shape. It is cached like the
// others, so it still has an advance.
const Font::Metrics& Font::MetricsOf(char32_t codepoint) const {
    auto it = m_metrics.find(codepoint);
    if (it != m_metrics.end()) return it->second;
    Metrics m;
    m.glyph = stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint));
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&m_impl->info, m.glyph, &m.advance, &lsb);
    return m_metrics.emplace(codepoint, m).first->second;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return MetricsOf(codepoint).glyph != 0;
}

float Font::Advance(char32_t codepoint, float size) const {
    return MetricsOf(codepoint).advance * Scale(size);
}

// Cached per pair of glyphs, with the left one in the upper 32 bits so that "AV" and "VA" stay
// apart.
float Font::Kerning(char32_t left, char32_t right, float size) const {
    const int a = MetricsOf(left).glyph, b = MetricsOf(right).glyph;
    const uint64_t key = (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
    auto it = m_kerning.find(key);
    if (it == m_kerning.end())
        it = m_kerning.emplace(key, stbtt_GetGlyphKernAdvance(&m_impl->info, a, b)).first;
    return it->second * Scale(size);
}

// Splits the text at newlines, then fills lines greedily up to maxWidth; zero or less means no
// wrapping. Lines are byte ranges into the text. Empty text gives one empty line, and a newline at
// the end gives an empty last line.
std::vector<TextLine> Font::WrapLines(std::string_view text, float size, float maxWidth) const {
    std::vector<TextLine> lines;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    // Ends a line at `end`, leaving out its trailing spaces.
    auto emit = [&](size_t begin, size_t end, float width) {
        while (end > begin && isSpace(text[end - 1])) {
            // A carriage return was never added to the width, so nothing is taken off for it.
            if (text[end - 1] != '\r') width -= Advance(static_cast<char32_t>(text[end - 1]), size);
            --end;
        }
        lines.push_back({begin, end, std::max(0.0f, width)});
    };
    size_t i = 0;
    while (true) {
        size_t paragraphEnd = text.find('\n', i);
        if (paragraphEnd == std::string_view::npos) paragraphEnd = text.size();
        size_t lineBegin = i;
        float width = 0;
        char32_t previous = 0;
        size_t breakAt = std::string_view::npos;  // where the line may end
        float breakWidth = 0;                     // its width up to there
        size_t resumeAt = 0;                      // where the next line then starts
        size_t k = i;
        while (k < paragraphEnd) {
            const size_t at = k;
            const char32_t c = DecodeUtf8(text, k);
            if (c == '\r') continue;
            const float advance = Advance(c, size) + (previous ? Kerning(previous, c, size) : 0);
            const bool space = c == ' ' || c == '\t';
            // A space never forces a break: it may hang past the width, and emit trims it.
            // Requiring a character before this one gives every line at least one, so the loop
            // ends even when maxWidth is narrower than a glyph.
            if (maxWidth > 0 && !space && width + advance > maxWidth && at > lineBegin) {
                // No break was noted, so the word alone is too long and is cut before this
                // character.
                if (breakAt == std::string_view::npos) breakAt = at, breakWidth = width, resumeAt = at;
                emit(lineBegin, breakAt, breakWidth);
                // Goes back and measures the carried-over part again. With 10-pixel characters and
                // a width of 75, "aaaa bbbb" overflows at the third b: "aaaa" is emitted with
                // width 40, and reading resumes at the first b.
                k = resumeAt;
                // Spaces at a wrap are dropped, while those that open a paragraph stay as
                // indentation.
                while (k < paragraphEnd && isSpace(text[k]))
                    ++k;
                lineBegin = k;
                width = 0;
                previous = 0;
                breakAt = std::string_view::npos;
                continue;
            }
            const bool ideograph = IsIdeograph(c);
            // After a space the next line starts behind it; an ideograph moves to the next line
            // itself. One that opens the line offers no break before it, as that would leave an
            // empty line.
            if (space || (ideograph && at > lineBegin))
                breakAt = at, breakWidth = width, resumeAt = space ? k : at;
            width += advance;
            previous = c;
            // An ideograph may also end the line, so the break moves behind it once its width is
            // counted.
            if (ideograph) breakAt = k, breakWidth = width, resumeAt = k;
        }
        emit(lineBegin, paragraphEnd, width);
        if (paragraphEnd >= text.size()) break;
        i = paragraphEnd + 1;
    }
    return lines;
}

float Font::MeasureWidth(std::string_view text, float size) const {
    float widest = 0;
    for (const TextLine& line : WrapLines(text, size, 0))
        widest = std::max(widest, line.width);
    return widest;
}

// The height counts whole lines, so empty text still measures one line high.
glm::vec2 Font::Measure(std::string_view text, float size, float wrapWidth) const {
    std::vector<TextLine> lines = WrapLines(text, size, wrapWidth);
    float widest = 0;
    for (const TextLine& line : lines)
        widest = std::max(widest, line.width);
    return {widest, LineHeight(size) * static_cast<float>(lines.size())};
}

// Sizes above kMaxRasterSize share the largest bitmap, which TextRun then scales up.
int Font::RasterSize(float size) {
    return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxRasterSize);
}

// Packs boxes left to right on shelves, each as high as its tallest box. A free pixel on every
// side keeps bilinear filtering from picking up a neighbour. On an empty page a 10 by 12 glyph
// takes 12 by 14 and starts at (1, 1); the next starts at x = 13. A box too large for a page
// returns false and leaves the outputs untouched.
bool Font::AllocateInAtlas(int w, int h, int* page, int* x, int* y) {
    constexpr int kPad = 1;
    if (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize) return false;
    // No room to the right, so a new shelf starts just above the tallest box of the current one.
    if (m_page < 0 || m_shelfX + w + 2 * kPad > kPageSize) {
        m_shelfX = 0;
        m_shelfY += m_shelfHeight;
        m_shelfHeight = 0;
    }
    // Comes after the shelf step so that it tests the row the glyph would land on. It also catches
    // a glyph too tall for the space left above the current shelf.
    if (m_page < 0 || m_shelfY + h + 2 * kPad > kPageSize) {
        if (static_cast<int>(m_pages.size()) < kMaxPages) {
            auto texture = std::make_shared<Texture>(path() + "#atlas" + std::to_string(m_pages.size()),
                                                     Image(kPageSize, kPageSize, 1));
            texture->filter = FilterMode::Bilinear;
            m_pages.push_back(std::move(texture));
            m_page = static_cast<int>(m_pages.size()) - 1;
        } else {
            // Full: start over. The pages stay (lists drawn this frame still point at them).
            m_glyphs.clear();
            for (const std::shared_ptr<Texture>& p : m_pages) {
                Image& image = p->EditImage();
                std::fill(image.data(), image.data() + image.sizeInBytes(), 0);
            }
            m_page = 0;
        }
        m_shelfX = m_shelfY = m_shelfHeight = 0;
    }
    *page = m_page;
    *x = m_shelfX + kPad;
    *y = m_shelfY + kPad;
    m_shelfX += w + 2 * kPad;
    m_shelfHeight = std::max(m_shelfHeight, h + 2 * kPad);
    return true;
}

// The key holds the character above the low 16 bits and the pixel size in them, so each size has
// its own entry. A glyph with an empty box, such as a space, or one too large for the atlas is
// cached too, with only its advance set.
const Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxRasterSize);
    const uint64_t key = (uint64_t(codepoint) << 16) | uint32_t(pixelSize);
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;
    const Metrics& m = MetricsOf(codepoint);
    const float scale = Scale(static_cast<float>(pixelSize));
    Glyph g;
    g.advance = m.advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&m_impl->info, m.glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    int page = 0, px = 0, py = 0;
    if (w > 0 && h > 0 && AllocateInAtlas(w, h, &page, &px, &py)) {
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&m_impl->info, bitmap.data(), w, h, w, scale, scale, m.glyph);
        Image& atlas = m_pages[page]->EditImage();
        // stb draws top row first; the atlas keeps the bottom row first.
        for (int row = 0; row < h; ++row)
            std::memcpy(atlas.data() + static_cast<size_t>(py + h - 1 - row) * kPageSize + px,
                        bitmap.data() + static_cast<size_t>(row) * w, w);
        g.page = page;
        const float inv = 1.0f / kPageSize;
        g.uv = {px * inv, py * inv, w * inv, h * inv};
        // In stb_truetype y points down, so y1 is the lower edge of the box and -y1 its height
        // above the baseline. A box from y0 = -9 to y1 = 3 gets offset -3 and height 12.
        g.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        g.size = {static_cast<float>(w), static_cast<float>(h)};
    }
    // Added only now because AllocateInAtlas may empty m_glyphs, which would remove an entry made
    // earlier.
    return m_glyphs.emplace(key, g).first->second;
}

}  // namespace engine
