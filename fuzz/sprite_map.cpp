// Fuzz target of the render assets' text files. The first byte picks the reader ('0' or '1'), the
// rest is the file:
//   0  a sprite's slicing file (NAME.sprite.json beside a picture): the sprite always loads, with
//      the file's slicing or, when the file is refused, without it; either way a finite border
//      inside the picture, a finite pivot and a finite, positive pixels-per-unit
//   1  a font map (NAME.fontmap naming a font installed on the system): either a font that measures
//      text, or an error naming the map
// The files are written to a fresh folder that serves as the content root, removed at exit.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace {

std::filesystem::path g_root;

void Write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void SlicingFile(const uint8_t* data, size_t size) {
    Write(g_root / "Sprites" / "Panel.sprite.json", data, size);
    engine::Resources::UnloadAll();
    auto sprite = engine::Resources::Load<engine::Sprite>("Sprites/Panel");
    if (!sprite) std::abort();
    const glm::vec4 b = sprite->border();
    if (!Finite({b.x, b.y}) || !Finite({b.z, b.w}) || !Finite(sprite->pivot())) std::abort();
    if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || b.x + b.z > 40 || b.y + b.w > 20) std::abort();
    if (!std::isfinite(sprite->pixelsPerUnit()) || !(sprite->pixelsPerUnit() > 0)) std::abort();
}

void FontMap(const uint8_t* data, size_t size) {
    const std::filesystem::path file = g_root / "Fonts" / "Map.fontmap";
    Write(file, data, size);
    std::string error;
    std::shared_ptr<engine::Font> font = engine::Font::FromMapFile(file, "Fonts/Map", &error);
    if (!font) {
        if (error.rfind(file.string() + ": ", 0) != 0) std::abort();
        return;
    }
    if (!(font->MeasureWidth("Level 12", 24) > 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    std::string folder = (std::filesystem::temp_directory_path() / "peckish-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    g_root = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    });
    std::filesystem::create_directories(g_root / "Sprites");
    std::filesystem::create_directories(g_root / "Fonts");
    engine::Image picture(40, 20);
    std::string error;
    if (!picture.SavePng(g_root / "Sprites" / "Panel.png", &error)) std::abort();
    engine::Resources::SetRoot(g_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        SlicingFile(data + 1, size - 1);
    else
        FontMap(data + 1, size - 1);
    return 0;
}
