/*
 * Makes the built-in textures and turns picture and font files into assets for the resource
 * loader. Registration runs during static initialisation and ties file extensions to three loader
 * functions, which log a failure and return null. The same picture can become a Texture or a
 * Sprite, depending on the asset kind asked for, and the two get different sampling settings. A
 * sprite also takes its border, pivot and scale from an optional JSON file.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

namespace engine {

Texture::Texture(std::string path, Image image)
    : Asset(Kind, std::move(path)), GpuResource(GpuResource::Kind::Texture), m_image(std::move(image)) {}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        Image image(1, 1, 4);
        image.Fill(Color::White());
        return std::make_shared<Texture>("White", std::move(image));
    }();
    return white;
}

// Alpha depends on the distance d from the centre, where 1 is the middle of an edge. With a = 1 -
// d, smoothstep a*a*(3 - 2a) flattens the slope at both ends: d = 0.25 gives 0.5625 * 1.5 = 0.84.
// The corners lie beyond 1 and clamp to transparent.
const std::shared_ptr<Texture>& Texture::SoftDot() {
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int n = 64;
        Image image(n, n, 4);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                image.SetPixel(x, y, Color{1, 1, 1, a * a * (3 - 2 * a)});
            }
        }
        auto texture = std::make_shared<Texture>("SoftDot", std::move(image));
        texture->mipmaps = true;
        texture->filter = FilterMode::Trilinear;
        return texture;
    }();
    return dot;
}

namespace {

std::shared_ptr<Asset> LoadTexture(const std::filesystem::path& file, const std::string& path) {
    std::string error;
    std::optional<Image> image = Image::LoadFile(file, &error);
    if (!image) {
        Log::Error(error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(path, std::move(*image));
    texture->filter = FilterMode::Trilinear;
    texture->mipmaps = true;
    texture->wrap = WrapMode::Repeat;
    return texture;
}

// Slicing data beside the picture: NAME.sprite.json. A damaged file is reported and ignored.
void ReadSpriteInfo(const std::filesystem::path& picture, glm::vec4* border, glm::vec2* pivot, float* ppu) {
    std::filesystem::path info = picture;
    info.replace_extension(".sprite.json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(info, ec)) return;
    std::ifstream in(info, std::ios::binary);
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // test below reports it too.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    auto bad = [&](const char* why) {
        Log::Error(info.string() + ": " + why + "; the sprite is drawn without it");
    };
    if (!j.is_object()) return bad("not a JSON object");
    // An absent key passes and keeps the default; a present one needs exactly n finite numbers.
    // 1e39 is a valid JSON number but infinite as a float, so it is refused.
    auto numbers = [&](const char* key, float* out, size_t n) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array() || it->size() != n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!(*it)[i].is_number()) return false;
            out[i] = (*it)[i].get<float>();
            if (!std::isfinite(out[i])) return false;
        }
        return true;
    };
    // Parse into copies and write back only at the end: a good border followed by a bad pivot
    // leaves all three of the caller's defaults untouched.
    glm::vec4 b = *border;
    glm::vec2 p = *pivot;
    float u = *ppu;
    if (!numbers("border", &b.x, 4)) return bad("\"border\" must be four numbers: left, bottom, right, top");
    if (!numbers("pivot", &p.x, 2)) return bad("\"pivot\" must be two numbers");
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        // Past a float's range it would read as infinitely many pixels per unit.
        if (!it->is_number() ||
            !(it->get<double>() > 0 && it->get<double>() <= std::numeric_limits<float>::max()))
            return bad("\"pixelsPerUnit\" must be a positive number");
        u = it->get<float>();
    }
    *border = b;
    *pivot = p;
    *ppu = u;
}

std::shared_ptr<Asset> LoadSprite(const std::filesystem::path& file, const std::string& path) {
    std::string error;
    std::optional<Image> image = Image::LoadFile(file, &error);
    if (!image) {
        Log::Error(error);
        return nullptr;
    }
    // Keeps the Texture defaults (Bilinear, Clamp, no mipmaps), unlike LoadTexture, so sampling at
    // one edge does not wrap in colour from the opposite one.
    auto texture = std::make_shared<Texture>(path, std::move(*image));
    glm::vec4 border(0.0f);
    glm::vec2 pivot(0.5f);
    float ppu = 100.0f;
    ReadSpriteInfo(file, &border, &pivot, &ppu);
    return std::make_shared<Sprite>(path, std::move(texture), Rect{}, pivot, border, ppu);
}

// A .fontmap goes to its own parser by path; other extensions are read whole and parsed from
// memory, so the file name is added to those errors here.
std::shared_ptr<Asset> LoadFont(const std::filesystem::path& file, const std::string& path) {
    std::string error;
    if (file.extension() == ".fontmap") {
        std::shared_ptr<Font> font = Font::FromMapFile(file, path, &error);
        if (!font) Log::Error(error);
        return font;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, &bytes)) {
        Log::Error("cannot read " + file.string());
        return nullptr;
    }
    std::shared_ptr<Font> font = Font::FromBytes(path, std::move(bytes), &error);
    if (!font) Log::Error(file.string() + ": " + error);
    return font;
}

// The initialiser exists for its side effect: the comma expression registers the loaders, then
// yields true.
const bool s_loadersRegistered = (RegisterRenderAssetLoaders(), true);

}  // namespace

void RegisterRenderAssetLoaders() {
    Resources::RegisterLoader(AssetKind::Texture, {"png", "jpg", "jpeg", "tga", "bmp"}, LoadTexture);
    Resources::RegisterLoader(AssetKind::Sprite, {"png", "jpg", "jpeg", "tga", "bmp"}, LoadSprite);
    Resources::RegisterLoader(AssetKind::Font, {"ttf", "otf", "ttc", "fontmap"}, LoadFont);
}

}  // namespace engine
