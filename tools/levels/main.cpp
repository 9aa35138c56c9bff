// peckish-levels: the level content tool.
//   generate [--out DIR]      writes the level pieces, the level scene, the 200 levels and the level
//                             index source into the content folder, and prints the difficulty of
//                             each tenth (which must rise)
//   dump N [--content DIR]    builds level N in the level scene and prints it as JSON
//   check [--content DIR]     the level validator: every problem of the content, one a line

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/level/LevelContent.h"
#include "game/level/LevelDump.h"
#include "game/level/LevelMaker.h"
#include "game/level/LevelValidator.h"
#include "tools/levels/LevelGenerator.h"

namespace {

using peckish::levels::LevelGenerator;

int Generate(const std::filesystem::path& out) {
    std::vector<float> tenths = LevelGenerator::TenthScores();
    bool rising = true;
    for (size_t t = 0; t < tenths.size(); ++t) {
        std::printf("tenth %2zu (levels %3zu-%3zu): difficulty %.1f\n", t + 1, t * 20 + 1, t * 20 + 20,
                    tenths[t]);
        if (t > 0 && !(tenths[t] > tenths[t - 1])) rising = false;
    }
    if (!rising) {
        std::fprintf(stderr,
                     "peckish-levels: the difficulty does not rise from tenth to tenth; nothing written\n");
        return 1;
    }
    std::map<std::string, std::string> files = LevelGenerator::Write();
    // Records of levels that are no longer generated would linger: the generated folders are ours.
    for (const char* folder : {"NewLevels", "Levels", "Prefabs/Level"})
        std::filesystem::remove_all(out / folder);
    for (const auto& [path, text] : files) {
        std::filesystem::path file = out / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream stream(file, std::ios::binary);
        stream << text;
        if (!stream) {
            std::fprintf(stderr, "peckish-levels: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("%zu files written under %s\n", files.size(), out.string().c_str());
    return 0;
}

// The content root with the level scene loaded into `world`.
bool Open(const std::string& content, engine::World& world) {
    engine::Resources::SetRoot(content);
    std::string error;
    if (!world.LoadScene("Scenes/LevelTest", &error)) {
        std::fprintf(stderr, "peckish-levels: %s\n", error.c_str());
        return false;
    }
    if (!peckish::LevelContent::UseContentLevelIndex(&error)) {
        std::fprintf(stderr, "peckish-levels: %s\n", error.c_str());
        return false;
    }
    return true;
}

int Dump(const std::string& content, int level) {
    engine::World world;
    if (!Open(content, world)) return 1;
    peckish::LevelMaker* maker = peckish::LevelMaker::Instance();
    maker->MakeLevel(level);
    nlohmann::ordered_json dump = peckish::LevelDump::Dump(*maker, *peckish::GameData::Instance());
    std::printf("%s", peckish::LevelDump::ToText(dump).c_str());
    return 0;
}

int Check(const std::string& content) {
    engine::World world;
    if (!Open(content, world)) return 1;
    engine::Log::SetEcho(false);
    std::vector<std::string> problems = peckish::LevelValidator::Check(world);
    for (const std::string& p : problems)
        std::printf("%s\n", p.c_str());
    std::printf("%zu problems\n", problems.size());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed to build a level
    CLI::App cli{"peckish-levels: generates, dumps and checks the level content"};
    cli.require_subcommand(1);
    std::string out = std::string(PECKISH_SOURCE_DIR) + "/content";
    std::string content = PECKISH_CONTENT_ROOT;
    int level = 1;
    CLI::App* generate = cli.add_subcommand("generate", "Write the level content");
    generate->add_option("--out", out, "The content folder to write into (default: the source tree's)");
    CLI::App* dump = cli.add_subcommand("dump", "Print the built level as JSON");
    dump->add_option("level", level, "Level number")->required();
    dump->add_option("--content", content, "Content root (default: the build's)");
    CLI::App* check = cli.add_subcommand("check", "Check the level content");
    check->add_option("--content", content, "Content root (default: the build's)");
    CLI11_PARSE(cli, argc, argv);
    if (generate->parsed()) return Generate(out);
    if (dump->parsed()) return Dump(content, level);
    return Check(content);
}
