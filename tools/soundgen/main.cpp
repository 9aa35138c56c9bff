// soundgen: synthesises the game's sound clips as WAV files.
//   soundgen --out <folder> [name...]   writes <folder>/<name>.wav for each name (all clips if none)
//   soundgen --list                     prints the clip names

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/io/Log.h"
#include "tools/soundgen/ClipLibrary.h"
#include "tools/soundgen/WavWriter.h"

namespace {

int Generate(const std::filesystem::path& folder, std::vector<std::string> names) {
    using peckish::soundgen::ClipLibrary;
    if (names.empty()) names = ClipLibrary::Names();
    // Refuse unknown names before writing anything: a typo should not leave half a set behind.
    const std::vector<std::string> known = ClipLibrary::Names();
    for (const std::string& name : names) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            engine::Log::Error("soundgen: no clip named \"" + name + "\" (see --list)");
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error("soundgen: cannot create " + folder.string() + ": " + ec.message());
        return 1;
    }
    for (const std::string& name : names) {
        std::string error;
        if (!peckish::soundgen::WavWriter::Write(folder / (name + ".wav"), *ClipLibrary::Render(name),
                                                 error)) {
            engine::Log::Error("soundgen: " + name + ": " + error);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound clips as 16-bit mono WAV files"};
    std::string out;
    std::vector<std::string> names;
    bool list = false;
    app.add_option("-o,--out", out, "Folder the clips are written to");
    app.add_flag("--list", list, "Print the clip names and exit");
    app.add_option("names", names, "Clips to write (all when none is given)");
    CLI11_PARSE(app, argc, argv);

    if (list) {
        for (const std::string& name : peckish::soundgen::ClipLibrary::Names())
            std::cout << name << '\n';
        return 0;
    }
    if (out.empty()) {
        engine::Log::Error("soundgen: --out is required");
        return 1;
    }
    return Generate(out, names);
}
