// The interface font: a missing or broken file costs the game its text, with a warning naming it.
#include <gtest/gtest.h>

#include <fstream>

#include "../scratch.h"
#include "platform/log.h"
#include "platform/sdl/glyph_cache.h"
#include "software_target.h"

namespace rs {
namespace {

// Loads the glyph cache on a small software target, from the game's own font and from two bad
// paths, and judges each load by the pointer it returns and the lines a LogCapture took, which is
// why the capture is attached before the load.
TEST(FontLoading, TheGamesFontLoadsQuietly) {
    testing::TtfSession ttf;
    testing::SoftwareTarget target(16, 16);
    Log log;
    LogCapture logged(log);
    EXPECT_NE(GlyphCache::load(target.renderer(), testing::interfaceFont(), log), nullptr);
    EXPECT_TRUE(logged.lines.empty());
}

TEST(FontLoading, AFileThatIsMissingOrNoFontIsWarnedAboutByName) {
    testing::TtfSession ttf;
    testing::SoftwareTarget target(16, 16);
    std::string dir = testing::freshDirectory("fonts");
    std::ofstream(dir + "/words.ttf") << "not a font";
    for (std::string path : {dir + "/missing.ttf", dir + "/words.ttf"}) {
        // A new log and capture for each path, so the one line counted below can only come from
        // this load.
        Log log;
        LogCapture logged(log);
        EXPECT_EQ(GlyphCache::load(target.renderer(), path, log), nullptr) << path;
        ASSERT_EQ(logged.lines.size(), 1u) << path;
        EXPECT_EQ(logged.lines[0].first, LogLevel::Warning);
        EXPECT_NE(logged.lines[0].second.find(path), std::string::npos) << logged.lines[0].second;
        EXPECT_NE(logged.lines[0].second.find("draw no text"), std::string::npos);
    }
}

}  // namespace
}  // namespace rs
