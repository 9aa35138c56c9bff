// peckish-tables: exports config tables from their CSV sources and dumps table files as JSON.
//
//   peckish-tables export TABLE_CLASS SOURCE.csv OUT.bytes [--library NAME]
//   peckish-tables dump FILE

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "game/config/assets/TableCsv.h"
#include "game/config/assets/TableFileReader.h"
#include "game/config/assets/TableFileWriter.h"
#include "game/config/assets/TableJson.h"
#include "game/config/assets/TableSchema.h"

namespace {

namespace fs = std::filesystem;
using namespace peckish::Assets::Config;

// Returns the file's exact bytes: binary mode stops newline translation, which matters because
// Dump feeds the result to the table reader. An empty file gives an empty string, not a failure;
// nullopt means error has been filled in, path first.
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return std::nullopt;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
    return data;
}

// Writes next to the target and renames over it, so a failed export never leaves half a table.
bool WriteFileAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // A failure here is not tested on its own: the temporary file then cannot be opened and the
    // check after close reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // The temporary sits in the target's own folder, so the rename stays within one file system.
    // For a target a/b.bytes it is a/b.bytes.tmp.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so a full disk shows up in the test below,
        // before the old table is replaced.
        out.close();
        if (!out) {
            error = path.string() + ": cannot write the file";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // The message has to be built before the temporary is removed, because remove reuses ec
        // and would overwrite the reason.
        error = path.string() + ": cannot replace the file (" + ec.message() + ")";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

int Fail(const std::string& message) {
    std::cerr << "peckish-tables: " << message << "\n";
    return 1;
}

// Looks up the schema, reads the source and parses it before touching the target, so a wrong class
// name or a bad CSV leaves an existing table as it was.
int Export(const std::string& tableClass, const std::string& source, const std::string& target,
           const std::string& library) {
    const TableSchema* schema = TableSchema::Find(tableClass);
    if (!schema) {
        std::string known;
        for (const TableSchema* s : TableSchema::Known())
            known += std::string(known.empty() ? "" : ", ") + std::string(s->tableClass);
        return Fail("unknown table class " + tableClass + " (known: " + known + ")");
    }
    std::string error;
    std::optional<std::string> text = ReadFile(source, error);
    if (!text) return Fail(error);
    RawTable table;
    if (!TableCsv::Read(*text, *schema, table, error)) return Fail(source + ": " + error);
    if (!WriteFileAtomically(target, TableFileWriter::Write(table, library), error)) return Fail(error);
    return 0;
}

int Dump(const std::string& path) {
    std::string error;
    std::optional<std::string> data = ReadFile(path, error);
    if (!data) return Fail(error);
    RawTable table;
    TableError fault;
    // The span borrows the bytes held by data, so data must stay alive while the reader works.
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data->data()), data->size());
    if (!TableFileReader::Read(bytes, nullptr, table, fault)) return Fail(path + ": " + fault.ToString());
    std::string json = TableJson::Dump(table);
    std::fwrite(json.data(), 1, json.size(), stdout);
    // Output may still be in stdout's buffer after fwrite; flushing here lets a late write error
    // reach the exit status.
    return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the dump");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Exports config tables from CSV and dumps table files as JSON."};
    // One subcommand is required, which is why main can treat anything that is not export as dump.
    app.require_subcommand(1);

    std::string tableClass, source, target, library(TableFileWriter::kDefaultLibrary);
    CLI::App* exportCmd = app.add_subcommand("export", "Write a table file from a CSV source");
    exportCmd->add_option("TABLE_CLASS", tableClass, "Table class, e.g. Assets.Config.LevelIndexDataConfig")
        ->required();
    exportCmd->add_option("SOURCE", source, "UTF-8 CSV whose header row names the record's fields")
        ->required();
    exportCmd->add_option("OUT", target, "Table file to write")->required();
    exportCmd->add_option("--library", library, "Code library the classes are said to live in")
        ->capture_default_str();

    std::string file;
    CLI::App* dumpCmd = app.add_subcommand("dump", "Print a table file as JSON");
    dumpCmd->add_option("FILE", file, "Table file")->required();

    // On bad arguments or --help this macro returns from main with CLI11's exit code, so the lines
    // below see complete arguments.
    CLI11_PARSE(app, argc, argv);
    if (*exportCmd) return Export(tableClass, source, target, library);
    return Dump(file);
}
