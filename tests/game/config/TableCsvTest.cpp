// Table sources: CSV reading, export followed by dump, and the peckish-tables command line.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

#include "game/config/assets/TableCsv.h"
#include "game/config/assets/TableFileReader.h"
#include "game/config/assets/TableFileWriter.h"
#include "game/config/assets/TableJson.h"
#include "game/config/assets/TestConfigData.h"
#include "tests/game/config/ConfigTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace peckish::Assets::Config;

// Checks the path from a CSV source to a table file and back, first in process and then through
// the peckish-tables program. The in-process tests read text into a RawTable under the
// TestConfigData schema and compare its JSON dump, which shows null, empty text and row order in
// one string. The round trip puts TableFileWriter and TableFileReader between those two steps. The
// command line test runs the built tool through a shell, so the tool has to be built before this
// test can pass.
const TableSchema& TestSchema() {
    return TestConfigData::Layout().Schema();
}

std::string DumpCsv(const std::string& csv) {
    RawTable table;
    std::string error;
    // Failures come back as text with a prefix, so one string comparison covers both outcomes and
    // an unexpected error appears in the test output.
    if (!TableCsv::Read(csv, TestSchema(), table, error)) return "error " + error;
    return TableJson::Dump(table);
}

// Wraps the records in the dump's outer object, including its final line break. Several records
// are passed as one string joined by a comma and a space; an empty string stands for a table
// without rows.
std::string Records(const std::string& records) {
    return "{\"class\": \"Assets.Config.TestConfigDataConfig\", \"records\": [" + records + "]}\n";
}

// The key in each expected record equals the ID cell, as a CSV has no separate key column. Line
// breaks inside quotes are kept byte for byte, CRLF included, while those between rows only
// separate them.
TEST(TableCsv, ReadsQuotedCellsEmptyCellsAndNulls) {
    struct Case {
        const char* what;
        std::string csv;
        std::string records;
    } cases[] = {
        {"plain", "ID,Name,Content\n1,a,b\n", R"({"key": 1, "ID": 1, "Name": "a", "Content": "b"})"},
        {"comma, quote and line breaks in quotes",
         "ID,Name,Content\n2,\"x, y\",\"say \"\"hi\"\"\nnext\r\nlast\"\n",
         R"({"key": 2, "ID": 2, "Name": "x, y", "Content": "say \"hi\"\nnext\r\nlast"})"},
        {"empty cells are empty strings", "ID,Name,Content\n3,,\"\"\n",
         R"({"key": 3, "ID": 3, "Name": "", "Content": ""})"},
        {"unquoted \\N is null, quoted it is text", "ID,Name,Content\n4,\\N,\"\\N\"\n",
         R"({"key": 4, "ID": 4, "Name": null, "Content": "\\N"})"},
        {"byte order mark, CRLF, no last line break, blank lines",
         "\xEF\xBB\xBFID,Name,Content\r\n\r\n5,a,b\r\n\r\n6,c,d",
         R"({"key": 5, "ID": 5, "Name": "a", "Content": "b"}, {"key": 6, "ID": 6, "Name": "c", "Content": "d"})"},
        {"rows keep their order; UTF-8 and escapes stay as written",
         "ID,Name,Content\n9,小鸟,a\\nb/nc\n1,é,\"\ttab\"\n",
         R"({"key": 9, "ID": 9, "Name": "小鸟", "Content": "a\\nb/nc"}, {"key": 1, "ID": 1, "Name": "é", "Content": "\ttab"})"},
        {"header only", "ID,Name,Content\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpCsv(c.csv), Records(c.records)) << c.what;
}

TEST(TableCsv, RefusesBadSourcesNamingTheLine) {
    struct Case {
        std::string csv;
        std::string error;
    } cases[] = {
        {"", "the file has no header row"},
        {"ID,Content,Name\n",
         "line 1: the header row is \"ID,Content,Name\"; Assets.Config.TestConfigDataConfig needs "
         "\"ID,Name,Content\""},
        {"ID,Name\n",
         "line 1: the header row is \"ID,Name\"; Assets.Config.TestConfigDataConfig needs "
         "\"ID,Name,Content\""},
        {"ID,Name,Content\n1,a\n", "line 2: 2 cells, the header has 3"},
        {"ID,Name,Content\n1,a,b,c\n", "line 2: 4 cells, the header has 3"},
        {"ID,Name,Content\n1,a,\"b\nc\n2,x,y\n", "line 2: the quoted cell opened here is never closed"},
        {"ID,Name,Content\n1,\"a\"b,c\n", "line 2, column 6: text after the closing quote of a cell"},
        {"ID,Name,Content\n1,5\" tall,c\n",
         "line 2, column 4: a quote inside a cell that does not start with one (quote the cell and double "
         "the quote)"},
        {"ID,Name,Content\nx,a,b\n", "line 2: the ID \"x\" is not a whole number from 0 to 4294967295"},
        {"ID,Name,Content\n4294967296,a,b\n",
         "line 2: the ID \"4294967296\" is not a whole number from 0 to 4294967295"},
        {"ID,Name,Content\n-1,a,b\n", "line 2: the ID \"-1\" is not a whole number from 0 to 4294967295"},
        {"ID,Name,Content\n,a,b\n", "line 2: the ID \"\" is not a whole number from 0 to 4294967295"},
        {"ID,Name,Content\n\\N,a,b\n", "line 2: the ID \"\\N\" is not a whole number from 0 to 4294967295"},
        {"ID,Name,Content\n1,a,b\n\"2\",\"multi\nline\",c\n1,d,e\n",
         "line 5: ID 1 is already used on line 2"},
        {"ID,Name,Content\n1,a\xff,b\n", "line 2, column 4: the text is not valid UTF-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpCsv(c.csv), "error " + c.error) << c.csv;
}

TEST(TableCsv, ExportThenDumpGivesBackTheSource) {
    // The rows are out of ID order and hold a null, an empty cell, a quoted \N and the largest ID,
    // which are the values a careless round trip would change or merge.
    const std::string csv =
        "ID,Name,Content\n"
        "7,\"a, \"\"b\"\"\",\"two\nlines\"\n"
        "3,\\N,\n"
        "4294967295,表情 😀,\"\\N\"\n";
    RawTable table;
    std::string error;
    ASSERT_TRUE(TableCsv::Read(csv, TestSchema(), table, error)) << error;
    std::vector<std::uint8_t> bytes = TableFileWriter::Write(table);
    RawTable read;
    TableError fault;
    // Passing the schema ties the read to this one table class; the damage tests pass null
    // instead.
    ASSERT_TRUE(TableFileReader::Read(bytes, &TestSchema(), read, fault)) << fault.ToString();
    EXPECT_EQ(TableJson::Dump(read),
              Records(R"({"key": 7, "ID": 7, "Name": "a, \"b\"", "Content": "two\nlines"}, )"
                      R"({"key": 3, "ID": 3, "Name": null, "Content": ""}, )"
                      R"({"key": 4294967295, "ID": 4294967295, "Name": "表情 😀", "Content": "\\N"})"));
}

// An exit code of -1 means the tool could not be started or did not end by a normal exit, so it
// matches neither expected code.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// The arguments go through a shell, which splits them at spaces and lets callers add redirections.
// The pipe carries standard output only, so error text has to be redirected to a file to be
// checked.
ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string(PECKISH_BINARY_DIR) + "/tools/tables/peckish-tables " + arguments;
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    // Reads to the end before pclose, so a long dump cannot leave the tool stuck on a full pipe.
    // Appending by count keeps zero bytes.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code itself, and the code is only meaningful after
    // a normal exit.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this helper; the calling test carries on and is marked as
    // failed.
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(PeckishTables, ExportsDumpsAndRefusesBadFiles) {
    peckish::test::TempDir dir;
    // The quoted comma, the null path and the largest 32-bit amount each have to survive both the
    // export and the dump.
    WriteText(dir.file("levels.csv"), "ID,Type,Path,Gold\n1,1,\"a,b\",10\n2,2,\\N,4294967295\n");

    ToolRun exported = RunTool("export Assets.Config.LevelIndexDataConfig " + dir.file("levels.csv") + " " +
                               dir.file("out/levels.bytes"));
    EXPECT_EQ(exported.exitCode, 0);
    ToolRun dumped = RunTool("dump " + dir.file("out/levels.bytes"));
    EXPECT_EQ(dumped.exitCode, 0);
    EXPECT_EQ(dumped.out,
              "{\"class\": \"Assets.Config.LevelIndexDataConfig\", \"records\": ["
              "{\"key\": 1, \"ID\": 1, \"Type\": 1, \"Path\": \"a,b\", \"Gold\": 10}, "
              "{\"key\": 2, \"ID\": 2, \"Type\": 2, \"Path\": null, \"Gold\": 4294967295}]}\n");

    // Short table class names work too; the library name is a setting.
    EXPECT_EQ(RunTool("export LevelIndexDataConfig " + dir.file("levels.csv") + " " +
                      dir.file("other.bytes") + " --library Mine.Lib")
                  .exitCode,
              0);
    // The library name is stored as plain text in the table file, so a search of the raw bytes
    // finds it.
    EXPECT_NE(peckish::test::ReadText(dir.file("other.bytes")).find("Mine.Lib"), std::string::npos);

    // Errors go to standard error with exit code 1, and no table file is left behind.
    WriteText(dir.file("bad.bytes"), "not a table");
    ToolRun bad = RunTool("dump " + dir.file("bad.bytes") + " 2>" + dir.file("err.txt"));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, "");
    // The number 110 is the first byte of the bad file, the letter n of "not a table", read as a
    // record type.
    EXPECT_EQ(peckish::test::ReadText(dir.file("err.txt")),
              "peckish-tables: " + dir.file("bad.bytes") +
                  ": at byte 0: the file does not start with a serialization header (record type 110)\n");

    WriteText(dir.file("broken.csv"), "ID,Type,Path,Gold\n1,1,a\n");
    // The redirection empties err.txt first, so the comparison below sees only this run's message.
    ToolRun refused = RunTool("export LevelIndexDataConfig " + dir.file("broken.csv") + " " +
                              dir.file("broken.bytes") + " 2>" + dir.file("err.txt"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(peckish::test::ReadText(dir.file("err.txt")),
              "peckish-tables: " + dir.file("broken.csv") + ": line 2: 3 cells, the header has 4\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("broken.bytes")));
    // An unknown table class also ends with code 1, although the CSV itself is good.
    EXPECT_EQ(
        RunTool("export NoSuchConfig " + dir.file("levels.csv") + " " + dir.file("x.bytes") + " 2>/dev/null")
            .exitCode,
        1);
}

}  // namespace
