// The icon drawn from the lead locomotive: the hicolor layout, and failures that say what failed.
#include "app/icon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/png_file.h"
#include "scratch.h"

namespace rs {
namespace {

// Writes icons into a fresh directory and reads them back, so the size-by-size folder layout, the
// match between the drawn picture and the installed PNG, and the text returned on failure are all
// checked through real files. An empty string from writeIcons means success.
TEST(Icon, EachSizeIsDrawnIntoTheHicolorLayout) {
    std::string dir = testing::freshDirectory("icon");
    const int sizes[] = {16, 40};
    ASSERT_EQ(writeIcons(dir, sizes), "");
    for (int size : sizes) {
        std::string side = std::to_string(size);
        auto icon = readPng(dir + "/" + side + "x" + side + "/apps/railstop.png");
        ASSERT_TRUE(icon) << side;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
    }
}

TEST(Icon, TheWindowsIconIsTheSameDrawingAsTheInstalledOne) {
    std::string dir = testing::freshDirectory("icon");
    const int sizes[] = {32};
    ASSERT_EQ(writeIcons(dir, sizes), "");
    auto installed = readPng(dir + "/32x32/apps/railstop.png");
    ASSERT_TRUE(installed);
    Picture window = iconPicture(32);
    EXPECT_EQ(window.width, 32);
    EXPECT_EQ(window.height, 32);
    EXPECT_TRUE(window.rgba == installed->rgba);
}

TEST(Icon, ADirectoryThatCannotBeMadeIsNamed) {
    std::string dir = testing::freshDirectory("icon");
    // A regular file stands where a parent directory is needed, so creating the directory fails
    // whatever the user's permissions, even for root.
    std::ofstream(dir + "/file") << "in the way";
    const int sizes[] = {16};
    std::string failure = writeIcons(dir + "/file", sizes);
    EXPECT_NE(failure.find("cannot make " + dir + "/file/16x16/apps"), std::string::npos)
        << failure;
}

}  // namespace
}  // namespace rs
