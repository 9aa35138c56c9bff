// peckish-levels: the level content tool.
//   generate [--out DIR] [--check]
//                             writes the level pieces, the level scene, the 200 levels and the level
//                             index source into the content folder, and prints the difficulty of
//                             each tenth (which must rise); with --check writes nothing and names
//                             every file of the folder that is not what it would write
//   dump N|A-B [--digest] [--content DIR]
//                             builds the levels one after another in the level scene and prints
//                             each as JSON, or with --digest one "level N <digest>" line each (the
//                             lines the game tests keep in tests/game/fixtures/levels/LevelDumps.txt)
//   check [--content DIR]     the level validator: every problem of the content, one a line

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

// The generated folders under the content root: the generator owns everything in them.
const char* const kGeneratedFolders[] = {"NewLevels", "Levels", "Prefabs/Level"};

// Every difference between the files and the content folder, one line each.
std::vector<std::string> Differences(const std::map<std::string, std::string>& files,
                                     const std::filesystem::path& out) {
    std::vector<std::string> lines;
    for (const auto& [path, text] : files) {
        std::ifstream stream(out / path, std::ios::binary);
        if (!stream) {
            lines.push_back("missing: " + path);
            continue;
        }
        const std::string kept((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        if (kept != text) lines.push_back("differs: " + path);
    }
    for (const char* folder : kGeneratedFolders) {
        if (!std::filesystem::is_directory(out / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string path = entry.path().lexically_relative(out).generic_string();
            if (!files.count(path)) lines.push_back("not generated: " + path);
        }
    }
    return lines;
}

int Generate(const std::filesystem::path& out, bool check) {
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
    if (check) {
        const std::vector<std::string> lines = Differences(files, out);
        for (const std::string& line : lines)
            std::printf("%s\n", line.c_str());
        std::printf("%zu files generated, %zu not as kept under %s\n", files.size(), lines.size(),
                    out.string().c_str());
        return lines.empty() ? 0 : 1;
    }
    // Records of levels that are no longer generated would linger: the generated folders are ours.
    for (const char* folder : kGeneratedFolders)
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

// "N" or "A-B", with 1 <= A <= B.
bool ParseRange(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    try {
        size_t used = 0;
        first = std::stoi(text.substr(0, dash), &used);
        if (used != (dash == std::string::npos ? text.size() : dash)) return false;
        last = first;
        if (dash != std::string::npos) {
            last = std::stoi(text.substr(dash + 1), &used);
            if (used != text.size() - dash - 1) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return first >= 1 && last >= first;
}

int Dump(const std::string& content, const std::string& levels, bool digest) {
    int first = 0;
    int last = 0;
    if (!ParseRange(levels, first, last)) {
        std::fprintf(stderr, "peckish-levels: %s is not a level number or a range A-B\n", levels.c_str());
        return 2;
    }
    engine::World world;
    if (!Open(content, world)) return 1;
    for (int level = first; level <= last; ++level) {
        const std::string text = peckish::LevelDump::Rebuild(world, level);
        if (digest) {
            std::printf("level %d %s\n", level, peckish::LevelDump::Digest(text).c_str());
        } else {
            std::printf("%s", text.c_str());
        }
    }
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
    std::string levels = "1";
    bool digest = false;
    CLI::App* generate = cli.add_subcommand("generate", "Write the level content");
    bool checkOnly = false;
    generate->add_option("--out", out, "The content folder to write into (default: the source tree's)");
    generate->add_flag("--check", checkOnly,
                       "Write nothing; name the files that differ from what it would write");
    CLI::App* dump = cli.add_subcommand("dump", "Print the built levels as JSON");
    dump->add_option("levels", levels, "Level number, or a range A-B")->required();
    dump->add_flag("--digest", digest, "One line per level with the digest of its dump");
    dump->add_option("--content", content, "Content root (default: the build's)");
    CLI::App* check = cli.add_subcommand("check", "Check the level content");
    check->add_option("--content", content, "Content root (default: the build's)");
    CLI11_PARSE(cli, argc, argv);
    if (generate->parsed()) return Generate(out, checkOnly);
    if (dump->parsed()) return Dump(content, levels, digest);
    return Check(content);
}
