// Draws the screens' sprites into the content root at build time: a PNG per sprite under Image/,
// with its pixels per unit and slicing border beside it (NAME.sprite.json).
//
//     uisprites --out <content root>/Image [--list] [NAME...]
//
// With names, only those sprites are drawn (an unknown name is an error); without, all of them.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/uisprites/SpriteCatalogue.h"

namespace {

using peckish::uisprites::kPixelsPerUnit;
using peckish::uisprites::SpriteDef;

// Saves the PNG first and the JSON second, so a false return can leave a PNG with no new JSON
// beside it. `error` must not be null, as a failed JSON write assigns through it.
bool Write(const SpriteDef& def, const std::filesystem::path& root, std::string* error) {
    // Rounds to the nearest whole pixel: a width of 10.3 units gives 20.6, so 21 pixels.
    const int w = static_cast<int>(std::lround(def.size.x * kPixelsPerUnit));
    const int h = static_cast<int>(std::lround(def.size.y * kPixelsPerUnit));
    peckish::uisprites::Painter painter(w, h);
    def.draw(painter, kPixelsPerUnit);
    const std::filesystem::path png = root / (def.name + ".png");
    std::error_code ec;
    // A name such as "UI/04" needs the folder UI under the root. Passing `ec` stops a filesystem
    // failure from throwing here.
    std::filesystem::create_directories(png.parent_path(), ec);
    if (!painter.image().SavePng(png, error)) return false;
    nlohmann::json info = {{"pixelsPerUnit", 100 * kPixelsPerUnit}};
    if (def.border != glm::vec4(0.0f)) {
        // The file holds the border in pixels, so 12 units become 24; an all-zero border leaves
        // the key out.
        const glm::vec4 b = def.border * kPixelsPerUnit;
        info["border"] = {b.x, b.y, b.z, b.w};
    }
    std::filesystem::path json = png;
    // Only the final ".png" is replaced, so a dot within the sprite's name survives: "a.b.png"
    // becomes "a.b.sprite.json".
    json.replace_extension(".sprite.json");
    std::ofstream out(json, std::ios::binary | std::ios::trunc);
    out << info.dump() << "\n";
    if (!out) {
        *error = "cannot write " + json.string();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the UI sprites into the content root"};
    std::string out;
    bool list = false;
    std::vector<std::string> names;
    app.add_option("--out", out, "The content root's Image folder")->required();
    app.add_flag("--list", list, "Print the sprite names and sizes");
    app.add_option("names", names, "Sprites to draw (all when none is given)");
    CLI11_PARSE(app, argc, argv);
    // Checks every name before drawing, so one mistyped name exits with 2 and writes nothing.
    for (const std::string& name : names) {
        bool known = false;
        for (const SpriteDef& def : peckish::uisprites::Catalogue())
            known = known || def.name == name;
        if (!known) {
            std::fprintf(stderr, "uisprites: no sprite is called \"%s\"\n", name.c_str());
            return 2;
        }
    }
    for (const SpriteDef& def : peckish::uisprites::Catalogue()) {
        // Drawing follows catalogue order, and a name given twice is still drawn once.
        if (!names.empty() && std::find(names.begin(), names.end(), def.name) == names.end()) continue;
        std::string error;
        if (!Write(def, out, &error)) {
            std::fprintf(stderr, "uisprites: %s: %s\n", def.name.c_str(), error.c_str());
            return 1;
        }
        // Listing accompanies the drawing rather than replacing it, and gives canvas units, not
        // pixels.
        if (list) std::printf("%s %gx%g\n", def.name.c_str(), def.size.x, def.size.y);
    }
    return 0;
}
