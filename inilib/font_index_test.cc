// SPDX-License-Identifier: ISC
// The merged font index of a network installation, built from the two files'
// font lists when the pair is opened, and fonts read through it.
#include "test/ini_test_support.h"

namespace {

using ini_test::Description;
using ini_test::fonts;
using ini_test::IniTest;
using ini_test::Kind;
using ini_test::merged_font_index;
using testkit::ini::Font;

using Index = std::vector<std::pair<int, int>>;

class MergedFonts : public IniTest {};

std::vector<Font> with_ids(std::initializer_list<std::pair<int, int>> id_and_dir_idx) {
    std::vector<Font> out;
    for (auto [id, dir_idx] : id_and_dir_idx)
        out.push_back({static_cast<std::uint16_t>(id), "Font " + std::to_string(id), "",
                       static_cast<std::int16_t>(dir_idx)});
    return out;
}

struct IndexCase {
    const char *name;
    std::vector<Font> user;
    std::vector<Font> network;
    int result; // of OpenNetworkPair
    Index index;
    std::optional<std::int16_t> claimed_user_fonts;
    friend void PrintTo(const IndexCase &x, std::ostream *os) { *os << x.name; }
};

class FontIndex : public IniTest, public testing::WithParamInterface<IndexCase> {};

TEST_P(FontIndex, Built) {
    const IndexCase &c = GetParam();
    Description user = testkit::ini::describe(Kind::NetworkUser);
    user.fonts = c.user;
    user.claimed_fonts = c.claimed_user_fonts;
    Description network = testkit::ini::describe(Kind::Network);
    network.fonts = c.network;
    put("work/BRUSER.INI", user);
    put("prog/BRNET.INI", network);
    EXPECT_EQ(OpenNetworkPair(), c.result);
    if (c.result == 0) {
        EXPECT_EQ(merged_font_index(), c.index);
    } else {
        EXPECT_EQ(IniLibrary.primaryHandle, -1);
        EXPECT_EQ(IniLibrary.networkHandle, -1);
    }
}

Index user_fonts(int n) {
    Index out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(1, i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Ini, FontIndex,
    testing::Values(
        // The user's own font, a shared font, and a network font in the place
        // of the user's font that the network does not list; then the rest.
        IndexCase{"merge_example",
                  with_ids({{10, 1}, {20, 0}, {30, 0}}),
                  with_ids({{20, 0}, {40, 0}, {50, 0}}),
                  0,
                  {{1, 0}, {1, 1}, {2, 1}, {2, 2}}},
        IndexCase{"no_fonts", {}, {}, 0, {}},
        IndexCase{"network_fonts_only", {}, with_ids({{1, 0}, {2, 0}}), 0, {{2, 0}, {2, 1}}},
        // Only the user's own fonts stay when the network lists none.
        IndexCase{"user_fonts_only", with_ids({{1, 0}, {2, 1}}), {}, 0, {{1, 1}}},
        // A font of directory 1 is never matched: the network's font of the
        // same ID is listed as well.
        IndexCase{"own_font_is_never_matched",
                  with_ids({{7, 1}}),
                  with_ids({{7, 0}}),
                  0,
                  {{1, 0}, {2, 0}}},
        // With no network font to spare, the user's unlisted font is left out.
        IndexCase{
            "unlisted_font_left_out", with_ids({{1, 0}, {2, 0}}), with_ids({{1, 0}}), 0, {{1, 0}}},
        IndexCase{"only_the_first_network_font_of_an_id_is_covered",
                  with_ids({{5, 0}}),
                  with_ids({{5, 0}, {5, 0}}),
                  0,
                  {{1, 0}, {2, 1}}},
        IndexCase{"fifty_matching_fonts", fonts(50, 1), fonts(50, 1), 0, user_fonts(50)},
        IndexCase{"fifty_one_user_fonts", fonts(51, 1), {}, -8, {}},
        IndexCase{"fifty_one_network_fonts", {}, fonts(51, 1), -8, {}},
        IndexCase{
            "fifty_kept_and_an_unmatched_network_font", fonts(50, 1, 1), fonts(1, 900), -8, {}},
        IndexCase{"font_list_past_the_end_of_the_file", fonts(2, 1), {}, -8, {}, 3},
        IndexCase{"negative_font_count", fonts(2, 1), fonts(1, 9), 0, {{2, 0}}, -4}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(MergedFonts, FontsReadThroughTheMergedIndex) {
    Description user = testkit::ini::describe(Kind::NetworkUser);
    user.fonts = with_ids({{10, 1}, {20, 0}, {30, 0}});
    user.fonts[1].name = "user's 20";
    Description network = testkit::ini::describe(Kind::Network);
    network.fonts = with_ids({{20, 0}, {40, 0}, {50, 0}});
    network.fonts[0].name = "network's 20";
    put("work/BRUSER.INI", user);
    put("prog/BRNET.INI", network);
    ASSERT_EQ(OpenIniFile(), 0);

    std::vector<std::string> names;
    BitFontRecord font;
    for (std::int16_t i = 0; i < 4; ++i) {
        ASSERT_EQ(ReadIniFont(i, &font), 0) << i;
        names.emplace_back(font.FontName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Font 10", "user's 20", "Font 40", "Font 50"}));
    EXPECT_EQ(font.BitstreamID, 50);
    EXPECT_EQ(ReadIniFont(4, &font), -1) << "index equal to the merged font count";
    EXPECT_EQ(ReadIniFont(-1, &font), -1);

    // Modes 1 and 2 read each file's own list by its own numbers.
    SetIniMode(Primary);
    ASSERT_EQ(ReadIniFont(2, &font), 0);
    EXPECT_EQ(std::string(font.FontName), "Font 30");
    SetIniMode(Network);
    ASSERT_EQ(ReadIniFont(0, &font), 0);
    EXPECT_EQ(std::string(font.FontName), "network's 20");
    EXPECT_EQ(ReadIniFont(3, &font), -3) << "past the network file's end";
}

} // namespace
