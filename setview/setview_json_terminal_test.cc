// SPDX-License-Identifier: ISC
// setview -json at a real terminal, which is both its input and its
// output: the whole document goes out at once, with no wait for a key
// however long it is, and the terminal is left as it was.
#include "testkit/ini/ini_fixture.h"
#include "testkit/scratch_dir.h"
#include "testkit/tty/tmux_terminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testkit::ini::Description;
using testkit::ini::Kind;

TEST(JsonAtATerminal, NothingIsPagedAndNothingWaits) {
    testkit::ScratchDir dir;
    // Hundreds of lines, where the report would wait at its 24th.
    Description d = testkit::ini::describe(Kind::SingleUser);
    for (int i = 1; i <= 40; ++i)
        d.fonts.push_back({static_cast<std::uint16_t>(i), "Font " + std::to_string(i), "F", 0});
    d.devices = {{"LAST.DRV", "The last device", 1}};
    testkit::ini::write(dir.at("f.ini"), d);

    // Through a link in the scratch folder: setview's own path must be short.
    ASSERT_EQ(symlink(SETVIEW_EXE, dir.at("setview").c_str()), 0);
    testkit::TmuxTerminal t({dir.at("setview"), "-json", "f.ini"}, {.cwd = dir.path()});
    EXPECT_EQ(t.wait_exit(10), 0) << t.screen();
    std::string screen = t.screen();
    EXPECT_NE(screen.find("\"DeviceName\": \"The last device\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("  \"errors\": []\n}"), std::string::npos) << screen;
    EXPECT_EQ(t.settings_after(), t.settings_before());
}

} // namespace
