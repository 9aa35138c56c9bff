// Makes every skin's bird at build time, from the skin table and the look table in this folder:
//
//     birds templates --skins SkinConfigData.csv --base PlayerBase.json --out <content root>
//         the player templates balls/<Prefab>.json: the base dressed in each skin's look
//     birds icons --skins SkinConfigData.csv --out <content root> [--overview FILE.png]
//         the shop pictures Image/Skins/<Icon>.png with their .sprite.json, and optionally all of
//         them on one page at the shop's 128 pixels, for a look over the set
//     birds sheet --skins SkinConfigData.csv --out <content root>
//         the contact sheets Scenes/BirdSheet.json (game camera) and Scenes/BirdSheetFront.json
//     birds appicon --skins SkinConfigData.csv --id 1001 --out <icon theme folder>
//         the program's icon hicolor/NxN/apps/peckish.png at every installed size, from skin 1001
//
// A skin without a look, or a base without the nodes the looks go into, is an error that names it.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/birds/AppIcon.h"
#include "tools/birds/BirdIcon.h"
#include "tools/birds/BirdLook.h"
#include "tools/birds/BirdSheet.h"
#include "tools/birds/IconOverview.h"
#include "tools/birds/PlayerTemplate.h"
#include "tools/birds/SkinTable.h"

namespace {

namespace fs = std::filesystem;
using peckish::birds::BirdLook;
using peckish::birds::SkinRow;

int Fail(const std::string& message) {
    std::fprintf(stderr, "birds: %s\n", message.c_str());
    return 1;
}

bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The skin table's rows with their looks; every row must have one.
std::optional<std::vector<std::pair<SkinRow, const BirdLook*>>> Skins(const std::string& table,
                                                                      std::string* error) {
    auto rows = peckish::birds::SkinTable::Read(table, error);
    if (!rows) return std::nullopt;
    std::vector<std::pair<SkinRow, const BirdLook*>> skins;
    for (SkinRow& row : *rows) {
        const BirdLook* look = peckish::birds::FindBirdLook(row.prefab);
        if (!look) {
            *error = table + ": skin " + std::to_string(row.id) + " (" + row.prefab +
                     ") has no look; add one to the bird look table";
            return std::nullopt;
        }
        skins.emplace_back(std::move(row), look);
    }
    return skins;
}

int Templates(const std::string& table, const std::string& basePath, const fs::path& root) {
    std::string error;
    auto skins = Skins(table, &error);
    if (!skins) return Fail(error);
    std::ifstream in(basePath, std::ios::binary);
    if (!in) return Fail(basePath + ": cannot read the base template");
    nlohmann::ordered_json base = nlohmann::ordered_json::parse(in, nullptr, false);
    if (base.is_discarded()) return Fail(basePath + ": the base template is not JSON");
    auto player = peckish::birds::PlayerTemplate::FromBase(std::move(base), &error);
    if (!player) return Fail(basePath + ": " + error);
    // Every skin is dressed before any file is written, so a fault leaves no half-made set behind.
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& [row, look] : *skins) {
        auto dressed = player->Dress(*look, &error);
        if (!dressed) return Fail(basePath + ": " + error);
        files.emplace_back(root / "balls" / (row.prefab + ".json"), dressed->dump(2) + "\n");
    }
    for (const auto& [path, text] : files)
        if (!WriteText(path, text, &error)) return Fail(error);
    return 0;
}

int Icons(const std::string& table, const fs::path& root, const std::string& overviewPath) {
    std::string error;
    auto skins = Skins(table, &error);
    if (!skins) return Fail(error);
    const nlohmann::json info = {{"pixelsPerUnit", peckish::birds::BirdIcon::kPixelsPerUnit}};
    peckish::birds::IconOverview overview(skins->size());
    for (size_t i = 0; i < skins->size(); ++i) {
        const auto& [row, look] = (*skins)[i];
        const fs::path png = root / "Image" / "Skins" / (row.icon + ".png");
        std::error_code ec;
        fs::create_directories(png.parent_path(), ec);
        const peckish::uisprites::Painter painter = peckish::birds::BirdIcon::Draw(*look);
        overview.Add(i, painter.image());
        if (!painter.image().SavePng(png, &error)) return Fail(png.string() + ": " + error);
        fs::path sprite = png;
        sprite.replace_extension(".sprite.json");
        if (!WriteText(sprite, info.dump() + "\n", &error)) return Fail(error);
    }
    if (!overviewPath.empty() && !overview.page().SavePng(overviewPath, &error))
        return Fail(overviewPath + ": " + error);
    return 0;
}

int Sheets(const std::string& table, const fs::path& root) {
    std::string error;
    auto skins = Skins(table, &error);
    if (!skins) return Fail(error);
    std::vector<const BirdLook*> looks;
    for (const auto& skin : *skins)
        looks.push_back(skin.second);
    using peckish::birds::BirdSheet;
    for (const auto& [name, view] : {std::pair{"BirdSheet", BirdSheet::View::Game},
                                     std::pair{"BirdSheetFront", BirdSheet::View::Front}}) {
        const std::string text = BirdSheet::Build(looks, view).dump(2) + "\n";
        if (!WriteText(root / "Scenes" / (std::string(name) + ".json"), text, &error)) return Fail(error);
    }
    return 0;
}

int AppIcons(const std::string& table, int id, const fs::path& out) {
    std::string error;
    auto skins = Skins(table, &error);
    if (!skins) return Fail(error);
    const auto skin = std::find_if(skins->begin(), skins->end(), [id](const auto& entry) {
        return static_cast<int>(entry.first.id) == id;
    });
    if (skin == skins->end()) return Fail(table + ": no skin " + std::to_string(id));
    for (int size : peckish::birds::AppIcon::kSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = out / "hicolor" / folder / "apps" / "peckish.png";
        std::error_code ec;
        fs::create_directories(png.parent_path(), ec);
        const auto painter = peckish::birds::AppIcon::Draw(*skin->second, size);
        if (!painter.image().SavePng(png, &error)) return Fail(png.string() + ": " + error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes the skins' birds: player templates, shop icons and contact sheets"};
    app.require_subcommand(1);
    std::string table, base, out, overview;
    CLI::App* templates = app.add_subcommand("templates", "Write balls/<Prefab>.json for every skin");
    templates->add_option("--skins", table, "The skin table source (CSV)")->required();
    templates->add_option("--base", base, "The player's base template")->required();
    templates->add_option("--out", out, "The content root")->required();
    CLI::App* icons = app.add_subcommand("icons", "Write Image/Skins/<Icon>.png for every skin");
    icons->add_option("--skins", table, "The skin table source (CSV)")->required();
    icons->add_option("--out", out, "The content root")->required();
    icons->add_option("--overview", overview, "Also write every icon on one page (PNG)");
    CLI::App* sheet = app.add_subcommand("sheet", "Write the contact sheet scenes");
    sheet->add_option("--skins", table, "The skin table source (CSV)")->required();
    sheet->add_option("--out", out, "The content root")->required();
    int iconSkin = 1001;
    CLI::App* appicon = app.add_subcommand("appicon", "Write the program's icon at every installed size");
    appicon->add_option("--skins", table, "The skin table source (CSV)")->required();
    appicon->add_option("--id", iconSkin, "The skin whose bird is on the icon (default 1001)");
    appicon->add_option("--out", out, "The icon theme folder (hicolor/ is made in it)")->required();
    CLI11_PARSE(app, argc, argv);
    if (appicon->parsed()) return AppIcons(table, iconSkin, out);
    if (templates->parsed()) return Templates(table, base, out);
    if (icons->parsed()) return Icons(table, out, overview);
    return Sheets(table, out);
}
