// The run-time data lookup: the first directory holding the file wins, and a miss says where it
// looked.
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "scratch.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

class DataFilesTest : public ::testing::Test {
protected:
    // Joins with a plain slash, so the tests can compare found paths as text with dir(...) + "/" +
    // name.
    std::string dir(const std::string& name) const { return root + "/" + name; }
    void put(const std::string& name) {
        // An ofstream does not create missing directories, so the parent path has to exist before
        // the file is opened.
        fs::create_directories(fs::path(dir(name)).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a test searches for it.
        std::ofstream(dir(name)) << name;
    }

    std::string root = testing::freshDirectory("data-files");
};

TEST_F(DataFilesTest, TheFirstDirectoryHoldingTheFileWins) {
    put("build/fonts/a.ttf");
    put("prefix/fonts/a.ttf");
    put("prefix/sounds/b.wav");
    // a.ttf is in build and prefix, so order decides between them; b.wav is only in prefix, so the
    // search has to go on past build.
    DataFiles files({dir("build"), dir("prefix"), dir("system")});
    EXPECT_EQ(files.find("fonts/a.ttf").path, dir("build") + "/fonts/a.ttf");
    EXPECT_EQ(files.find("sounds/b.wav").path, dir("prefix") + "/sounds/b.wav");
    EXPECT_EQ(files.find("sounds/b.wav").error, "");
}

TEST_F(DataFilesTest, DirectoriesAndBrokenLinksOfThatNameAreNotTheFile) {
    // A directory bearing the wanted file's name: an existence check alone would stop here and
    // return it.
    fs::create_directories(dir("first/fonts/a.ttf"));
    fs::create_directories(dir("second/fonts"));
    // Nothing creates gone.ttf, so this link dangles and the search must pass on to the third
    // directory.
    fs::create_symlink(dir("gone.ttf"), dir("second/fonts/a.ttf"));
    put("third/real.ttf");
    fs::create_directories(dir("third/fonts"));
    // A link to a real file does count, and the expected path is that of the link itself, not of
    // real.ttf.
    fs::create_symlink(dir("third/real.ttf"), dir("third/fonts/a.ttf"));
    DataFiles files({dir("first"), dir("second"), dir("third")});
    EXPECT_EQ(files.find("fonts/a.ttf").path, dir("third") + "/fonts/a.ttf");
}

TEST_F(DataFilesTest, AMissNamesTheFileAndEveryPlaceTried) {
    FoundFile found = DataFiles({dir("build"), dir("prefix")}).find("fonts/a.ttf");
    EXPECT_EQ(found.path, "");
    EXPECT_EQ(found.error, "cannot find the data file fonts/a.ttf; looked in " + dir("build") +
                               ", " + dir("prefix") +
                               " (RAILSTOP_DATA_DIR names another place to look)");
    // With an empty list there is no place to name, so the message has wording of its own instead
    // of an empty list.
    EXPECT_NE(DataFiles({}).find("x").error.find("looked in no directory"), std::string::npos);
}

// One row of the table: a pretend environment, the path of the running program, and the
// directories expected in search order.
struct StandardCase {
    const char* what;
    std::map<std::string, std::string> env;
    std::string program;
    std::vector<std::string> directories;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's description
// in place of the raw bytes of the struct.
void PrintTo(const StandardCase& c, std::ostream* os) {
    *os << c.what;
}

class StandardDirectories : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardDirectories, FollowTheOverrideTheProgramAndXdg) {
    const StandardCase& c = GetParam();
    // Stands in for getenv: null for an unset variable, but a pointer to "" for one set to
    // nothing. The pointers refer to strings inside the test parameter, which outlives the call.
    auto env = [&](const char* name) -> const char* {
        auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    };
    // Compares the whole vector, so a missing, additional or misplaced directory fails the row.
    EXPECT_EQ(DataFiles::standard(env, c.program).directories(), c.directories);
}

// The program's path gives two entries: /opt/games/bin/railstop yields /opt/games/bin/data and,
// one level up, /opt/games/share/railstop. Under /usr/bin the second equals a default entry, and
// the repeat stays in the list. "rel:/xdg/one::/xdg/two" splits into four parts, of which the
// relative and the empty one drop out. An empty program path adds no entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardDirectories,
    ::testing::Values(StandardCase{"a build tree, nothing set",
                                   {},
                                   "/src/build/release/railstop",
                                   {"/src/build/release/data", "/src/build/share/railstop",
                                    "/usr/local/share/railstop", "/usr/share/railstop"}},
                      StandardCase{"installed in a prefix",
                                   {},
                                   "/opt/games/bin/railstop",
                                   {"/opt/games/bin/data", "/opt/games/share/railstop",
                                    "/usr/local/share/railstop", "/usr/share/railstop"}},
                      StandardCase{"the override comes first",
                                   {{"RAILSTOP_DATA_DIR", "/mine"}},
                                   "/usr/bin/railstop",
                                   {"/mine", "/usr/bin/data", "/usr/share/railstop",
                                    "/usr/local/share/railstop", "/usr/share/railstop"}},
                      // XDG ignores relative entries; an empty list means the default one.
                      StandardCase{"a relative override and XDG entries are ignored",
                                   {{"RAILSTOP_DATA_DIR", "mine"},
                                    {"XDG_DATA_DIRS", "rel:/xdg/one::/xdg/two"}},
                                   "",
                                   {"/xdg/one/railstop", "/xdg/two/railstop"}},
                      StandardCase{"an empty XDG list is the default",
                                   {{"XDG_DATA_DIRS", ""}},
                                   "",
                                   {"/usr/local/share/railstop", "/usr/share/railstop"}}),
    [](const ::testing::TestParamInfo<StandardCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "a build tree, nothing
        // set" becomes "a_build_tree__nothing_set".
        std::string name = param.param.what;
        // The cast below matters because isalnum is undefined for a negative char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(RunningProgram, IsThisTestProgram) {
    std::string program = runningProgramPath();
    ASSERT_FALSE(program.empty());
    // Compares the identity of the files, not the text of the paths, so a path that goes through a
    // link still matches.
    EXPECT_TRUE(fs::equivalent(program, "/proc/self/exe"));
}

}  // namespace
}  // namespace rs
