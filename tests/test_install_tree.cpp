// `cmake --install` into a scratch DESTDIR: the files a desktop and a packager expect, valid, and
// an installed game that finds its data and keeps progress in the player's own directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "app/icon.h"
#include "app/options.h"
#include "platform/png_file.h"
#include "run_binary.h"
#include "scenes/catalogue.h"
#include "scenes/model_pictures.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;

// Reads the file in one go through stream iterators. A file that cannot be opened yields an empty
// string, so a missing file shows up as a failed search in the caller.
std::string readText(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Asks the shell whether it can resolve the name, with the output thrown away. The name goes into
// the command unquoted, so pass plain program names only.
bool onPath(const std::string& program) {
    return runCommand("command -v " + program + " >/dev/null").status == 0;
}

// Every file and link under `root`, relative to it.
std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> out;
    // is_directory() follows links, so the second test keeps a link that leads to a directory.
    // Plain directories, empty ones included, leave no trace in the set.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink())
            out.insert(entry.path().lexically_relative(root).string());
    return out;
}

// A fresh install of the build tree for each test.
class InstallTree : public ::testing::Test {
protected:
    // DESTDIR goes in front of the /usr prefix, so everything lands under scratch/root/usr and the
    // system's own /usr is untouched. A fatal failure here keeps the test body from running on a
    // missing tree.
    void SetUp() override {
        auto run = runCommand("DESTDIR='" + scratch + "/root' '" + std::string(CMAKE_COMMAND) +
                              "' --install '" + RAILSTOP_BUILD_DIR + "' --prefix /usr");
        ASSERT_EQ(run.status, 0) << "cmake --install: "
                                 << (run.lines.empty() ? "" : run.lines.back());
    }

    fs::path root() const { return fs::path(scratch) / "root"; }
    // `rest` must have no leading slash: joining an absolute path would discard root() and point
    // at the real system.
    fs::path usr(const std::string& rest) const { return root() / "usr" / rest; }

    std::string scratch = testing::scratchDirectory();
};

TEST_F(InstallTree, HoldsTheProgramItsDataAndItsDesktopFiles) {
    // The RAILSTOP_ macros must expand to string literals, since they are joined to their
    // neighbours at compile time.
    std::set<std::string> expected = {
        "usr/" RAILSTOP_INSTALL_BINDIR "/railstop",
        "usr/" RAILSTOP_WINDOW_MODULE_DIR "/railstop-window.so",
        "usr/share/applications/railstop.desktop",
        "usr/share/doc/railstop/changelog.gz",
        "usr/share/doc/railstop/copyright",
        "usr/share/metainfo/io.github.railstop.Railstop.metainfo.xml",
        "usr/share/railstop/fonts/DejaVuSans-Bold.ttf",
    };
    // The manual page needs help2man at build time.
    if (fs::exists(fs::path(RAILSTOP_BUILD_DIR) / "man/railstop.6.gz"))
        expected.insert("usr/share/man/man6/railstop.6.gz");
    // A size of 48, for instance, expects usr/share/icons/hicolor/48x48/apps/railstop.png.
    for (int size : kIconSizes) {
        std::string side = std::to_string(size);
        expected.insert("usr/share/icons/hicolor/" + side + "x" + side + "/apps/railstop.png");
    }
    for (const std::string& id : allIdColors())
        expected.insert("usr/share/railstop/" + modelPictureFile(id));
    // The whole sets are compared, so a file installed without being listed here fails the test
    // just as a missing one does.
    EXPECT_EQ(treeOf(root()), expected);
    EXPECT_NE(
        fs::status(usr(RAILSTOP_INSTALL_BINDIR "/railstop")).permissions() & fs::perms::owner_exec,
        fs::perms::none);
    // The font stays a link to the system's copy, which the package depends on.
    EXPECT_TRUE(fs::is_symlink(usr("share/railstop/fonts/DejaVuSans-Bold.ttf")));
    // is_symlink looks at the link itself, while is_regular_file follows it, so this one also
    // needs the font to be present on the machine running the test.
    EXPECT_TRUE(fs::is_regular_file(usr("share/railstop/fonts/DejaVuSans-Bold.ttf")))
        << "the link points at a font that is not installed";
}

TEST_F(InstallTree, TheDesktopEntryStartsTheGameWithItsIcon) {
    std::string entry = readText(usr("share/applications/railstop.desktop"));
    // The newlines on both sides pin a whole line, so "GenericName=Railstop" would not pass for
    // the Name field. The group header has none in front because it may open the file.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Railstop\n",
                             "\nExec=railstop\n", "\nIcon=railstop\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    EXPECT_NE(entry.find("\nComment="), std::string::npos);
    auto categories = entry.find("\nCategories=");
    ASSERT_NE(categories, std::string::npos);
    // `categories` is the position of the newline before the key, so the search for the end of the
    // line starts one character later. Only that line is searched for "Game;".
    EXPECT_NE(entry.substr(categories, entry.find('\n', categories + 1) - categories).find("Game;"),
              std::string::npos);
}

TEST_F(InstallTree, TheMetainfoDescribesTheGameAndShowsAScreenshot) {
    std::string info = readText(usr("share/metainfo/io.github.railstop.Railstop.metainfo.xml"));
    for (const char* part :
         {"<id>io.github.railstop.Railstop</id>", "<description>", "<screenshot type=\"default\">",
          "<image>", "<launchable type=\"desktop-id\">railstop.desktop</launchable>",
          "<binary>railstop</binary>"})
        EXPECT_NE(info.find(part), std::string::npos) << part;
    // Each screenshot is one of the repository's docs/ pictures, so the link cannot go stale.
    int shots = 0;
    for (size_t at = info.find("/docs/"); at != std::string::npos;
         at = info.find("/docs/", at + 1)) {
        // "/docs/" is six characters long and the name ends at the next tag. In
        // "/docs/a.png</image>" with `at` 0, the '<' is at 11, so 11 - 0 - 6 = 5 characters give
        // "a.png".
        std::string name = info.substr(at + 6, info.find('<', at) - at - 6);
        EXPECT_TRUE(fs::is_regular_file(fs::path(RAILSTOP_SOURCE_DIR) / "docs" / name)) << name;
        ++shots;
    }
    // Without a single match the loop above would check nothing and pass.
    EXPECT_GE(shots, 1);
}

// Paragraphs of a Debian control-style file: fields by name, continuation lines joined.
std::vector<std::map<std::string, std::string>> paragraphsOf(const std::string& text) {
    // Starts with one empty paragraph so that out.back() is valid from the first line on.
    std::vector<std::map<std::string, std::string>> out(1);
    std::istringstream lines(text);
    std::string field;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            // Several blank lines in a row open just one new paragraph.
            if (!out.back().empty()) out.emplace_back();
        } else if (line[0] == ' ') {
            // The leading space is dropped and the rest goes on a new line of the latest field:
            // "License: X" followed by " Text" is stored as " X\nText".
            out.back()[field].append("\n").append(line, 1);
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            field = line.substr(0, colon);
            out.back()[field] = line.substr(colon + 1);
        } else {
            ADD_FAILURE() << "not a field: " << line;
        }
    }
    // Removes the paragraph opened by trailing blank lines. An empty text thus gives no paragraphs
    // at all.
    if (out.back().empty()) out.pop_back();
    return out;
}

// Debian's machine-readable form: a header, then file paragraphs whose licences all have a text.
TEST_F(InstallTree, TheCopyrightFileIsMachineReadable) {
    auto paragraphs = paragraphsOf(readText(usr("share/doc/railstop/copyright")));
    // Must be fatal, as paragraphs 0 and 1 are indexed right below. A field that is absent reads
    // as an empty string there and fails its comparison.
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0]["Format"],
              " https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(paragraphs[1]["Files"], " *");
    std::set<std::string> named, written;
    for (size_t i = 1; i < paragraphs.size(); ++i) {
        auto& paragraph = paragraphs[i];
        std::string license = paragraph["License"];
        ASSERT_FALSE(license.empty()) << "paragraph " << i << " has no License";
        // The first line of the field is the licence's short name; any further lines are its text.
        // With no newline the whole value is the name.
        std::string name = license.substr(0, license.find('\n'));
        if (paragraph.count("Files")) {
            EXPECT_NE(paragraph["Copyright"], "") << "paragraph " << i;
            named.insert(name);
        }
        // The text may stand in the Files paragraph itself or in a License paragraph of its own,
        // so names are gathered from both and compared only after the loop.
        if (license.find('\n') != std::string::npos) written.insert(name);
    }
    for (const auto& name : named) EXPECT_TRUE(written.count(name)) << name << " has no text";
    EXPECT_NE(paragraphs[1]["Copyright"].find("2026 the Railstop developers"), std::string::npos);
}

// Debian's changelog form, compressed; its latest entry is this version, so a new version cannot
// ship without an entry.
TEST_F(InstallTree, TheChangelogsLatestEntryIsThisVersion) {
    auto head = runCommand("zcat '" + usr("share/doc/railstop/changelog.gz").string() + "'");
    ASSERT_EQ(head.status, 0);
    ASSERT_FALSE(head.lines.empty());
    // rfind with position 0 matches at the start of the line only. The closing ") " keeps a
    // version 1.2 from matching an entry for 1.2.1.
    EXPECT_EQ(head.lines[0].rfind("railstop (" RAILSTOP_VERSION ") ", 0), 0u) << head.lines[0];
    if (!onPath("dpkg-parsechangelog")) GTEST_SKIP() << "dpkg-parsechangelog is not installed";
    // "-l-" makes the parser read the changelog from the pipe and "-S Version" prints that one
    // field, so exactly one line is expected.
    auto parsed = runCommand("zcat '" + usr("share/doc/railstop/changelog.gz").string() +
                             "' | dpkg-parsechangelog -l- -S Version");
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.lines, std::vector<std::string>{RAILSTOP_VERSION});
}

TEST_F(InstallTree, EveryIconIsItsSizeWithTheLocomotiveOnAClearGround) {
    for (int size : kIconSizes) {
        std::string side = std::to_string(size);
        std::string error;
        auto icon =
            readPng(usr("share/icons/hicolor/" + side + "x" + side + "/apps/railstop.png").string(),
                    &error);
        ASSERT_TRUE(icon) << side << ": " << error;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
        size_t opaque = 0;
        // Pixels are four bytes with alpha last, so the alphas sit at 3, 7, 11 and so on. At size
        // 48 the check below needs more than 2304 / 5 = 460 fully opaque pixels.
        for (size_t i = 3; i < icon->rgba.size(); i += 4) opaque += icon->rgba[i] == 255;
        EXPECT_GT(opaque, size_t(size) * size_t(size) / 5) << side;
        EXPECT_EQ(icon->rgba[3], 0) << side << ": the top left corner is clear";
    }
}

TEST_F(InstallTree, TheManualPageListsEveryOptionOfTheHelp) {
    if (!onPath("man")) GTEST_SKIP() << "man is not installed";
    if (!fs::exists(usr("share/man/man6/railstop.6.gz"))) GTEST_SKIP() << "built without help2man";
    // The wide page keeps options from being broken across lines, and `col -b` removes the
    // backspace overstriking that would split words in the search.
    auto page = runCommand("MANWIDTH=200 man -l '" + usr("share/man/man6/railstop.6.gz").string() +
                           "' | col -b");
    ASSERT_EQ(page.status, 0);
    std::string text;
    for (const auto& line : page.lines) text += line + "\n";
    std::istringstream help(helpText());
    int options = 0;
    for (std::string line; std::getline(help, line);) {
        if (!line.starts_with("  -")) continue;
        // The option ends at the first double space after the indent: "  --mute  text" has it at
        // 8, so 8 - 2 = 6 characters give "--mute".
        std::string option = line.substr(2, line.find("  ", 2) - 2);
        EXPECT_NE(text.find(option), std::string::npos) << option;
        ++options;
    }
    // Guards against a change in the help's layout that would leave the loop with little or
    // nothing to compare.
    EXPECT_GT(options, 10);
}

TEST_F(InstallTree, PassesTheDesktopValidators) {
    // Each validator runs if present; the test counts as skipped only when neither could.
    bool ran = false;
    if (onPath("desktop-file-validate")) {
        auto run = runCommand("desktop-file-validate '" +
                              usr("share/applications/railstop.desktop").string() + "'");
        EXPECT_EQ(run.status, 0);
        // Output fails the test even when the exit status is 0. The message is evaluated only on
        // failure, when there is a front line to show.
        EXPECT_TRUE(run.lines.empty()) << run.lines.front();
        ran = true;
    }
    if (onPath("appstreamcli")) {
        // "--no-net" keeps the result independent of a connection.
        auto run = runCommand(
            "appstreamcli validate --no-net --strict '" +
            usr("share/metainfo/io.github.railstop.Railstop.metainfo.xml").string() + "'");
        EXPECT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.front());
        ran = true;
    }
    if (!ran) GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
}

// The installed program opens its window through the installed module and finds its font.
TEST_F(InstallTree, TheInstalledGameFindsItsFontAndSavesOnlyInThePlayersDirectory) {
    // Taken before the game runs, to be compared with the tree it leaves behind.
    std::set<std::string> before = treeOf(root());
    std::string home = scratch + "/home";
    // The environment is cut off from the host: no inherited data directory, a home inside the
    // scratch directory, no system data directories, and a video driver that needs no display.
    // What the game finds must therefore come from its own installation.
    auto run = runCommand("cd '" + scratch + "' && env -u RAILSTOP_DATA_DIR HOME='" + home +
                          "' XDG_DATA_HOME='" + home +
                          "/data' XDG_DATA_DIRS=/nowhere "
                          "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "
                          "SDL_FRAMEBUFFER_ACCELERATION=0 '" +
                          usr(RAILSTOP_INSTALL_BINDIR "/railstop").string() + "' --mute --at 0.2");
    EXPECT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.front());
    EXPECT_TRUE(run.has("log info: renderer: software"));
    EXPECT_EQ(run.first("log error"), "");
    EXPECT_EQ(run.first("log warning"), "");
    EXPECT_TRUE(fs::is_regular_file(home + "/data/railstop/settings.db"));
    EXPECT_EQ(treeOf(root()), before) << "nothing is written under the prefix";
}

// The Debian package of this build tree: what cpack puts in it and the dependencies it computes.
TEST(DebianPackage, HoldsTheInstallTreeAndDependsOnTheLibrariesAndTheFont) {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "file"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    std::string dir = testing::scratchDirectory();
    auto made = runCommand(std::string("'") + CPACK_COMMAND + "' --config '" + RAILSTOP_BUILD_DIR +
                           "/CPackConfig.cmake' -B '" + dir + "'");
    ASSERT_EQ(made.status, 0) << (made.lines.empty() ? "" : made.lines.back());
    std::string deb;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_NE(deb, "");
    auto depends = runCommand("dpkg-deb --field '" + deb + "' Depends");
    ASSERT_EQ(depends.status, 0);
    ASSERT_EQ(depends.lines.size(), 1u);
    // Searching for a part of the line lets a version condition follow the package name.
    for (const char* package : {"fonts-dejavu-core", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0",
                                "libpng16-16", "libsqlite3-0", "libstdc++6"})
        EXPECT_NE(depends.lines[0].find(package), std::string::npos) << package;
    auto contents = runCommand("dpkg-deb --contents '" + deb + "'");
    std::string listing;
    for (const auto& line : contents.lines) listing += line + "\n";
    // The leading space and trailing newline pin the full path, and also rule out a link, whose
    // entry would go on with " -> ".
    for (const char* file :
         {" ./usr/" RAILSTOP_INSTALL_BINDIR "/railstop\n",
          " ./usr/" RAILSTOP_WINDOW_MODULE_DIR "/railstop-window.so\n",
          " ./usr/share/doc/railstop/copyright\n", " ./usr/share/doc/railstop/changelog.gz\n",
          " ./usr/share/applications/railstop.desktop\n",
          " ./usr/share/icons/hicolor/48x48/apps/railstop.png\n"})
        EXPECT_NE(listing.find(file), std::string::npos) << file;
    // Links within /usr are relative in the package; the font's leads to the system's copy.
    const std::string font = " ./usr/share/railstop/fonts/DejaVuSans-Bold.ttf -> ";
    auto at = listing.find(font);
    ASSERT_NE(at, std::string::npos);
    // Takes what follows the arrow up to the end of that entry's line.
    std::string target =
        listing.substr(at + font.size(), listing.find('\n', at) - at - font.size());
    EXPECT_FALSE(target.starts_with('/')) << target;
    // The target is resolved by text alone, as the game's font directory need not exist on this
    // machine: "../../fonts/x.ttf" becomes /usr/share/fonts/x.ttf, which must be there.
    EXPECT_TRUE(
        fs::is_regular_file((fs::path("/usr/share/railstop/fonts") / target).lexically_normal()))
        << target;
}

}  // namespace
}  // namespace rs
