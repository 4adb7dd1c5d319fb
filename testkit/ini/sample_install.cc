// SPDX-License-Identifier: ISC
#include "sample_install.h"

namespace testkit::ini {

namespace {

using Dirs = std::array<std::string, 15>;
using SpeedKeys = std::array<std::int16_t, 28>;

// Directories as a network installation on drive F: keeps them: the user's
// own below her home, the rest shared.
Dirs network_directories(const std::string &home) {
    // A directory's meaning lies in its position, so this list and SINGLE_USER_DIRECTORIES must
    // keep the same order. Five slots (0, 2, 4, 7 and 9) hang below home and ten are shared. For
    // Alice, slot 2 is F:\BRIMSTAR\USERS\ALICE\FONTS, while slot 1 is F:\BRIMSTAR\FONTS whatever
    // the home.
    return {home + "\\DATA",         "F:\\BRIMSTAR\\FONTS",    home + "\\FONTS",
            "F:\\BRIMSTAR\\BITSTRM", home + "\\CACHE",         "F:\\BRIMSTAR",
            "F:\\BRIMSTAR\\GALLERY", home + "\\SHOWS",         "F:\\BRIMSTAR\\DICT",
            home + "\\DICT",         "F:\\BRIMSTAR\\MAIL",     "F:\\BRIMSTAR\\SAMPLES",
            "F:\\BRIMSTAR\\LAYOUTS", "F:\\BRIMSTAR\\PALETTES", "F:\\BRIMSTAR\\ACCESS"};
}

// Slot for slot the counterpart of network_directories: slot 1 holds the program's fonts and slot
// 2 the user's own, here MYFONTS beside FONTS because there is no separate home to put them in.
const Dirs SINGLE_USER_DIRECTORIES = {"C:\\BR\\DATA",
                                      "C:\\BR\\FONTS",
                                      "C:\\BR\\MYFONTS",
                                      "C:\\BR\\BITSTRM",
                                      "C:\\BR\\CACHE",
                                      "C:\\BR",
                                      "C:\\BR\\GALLERY",
                                      "C:\\BR\\SHOWS",
                                      "C:\\BR\\DICT",
                                      "C:\\BR\\MYDICT",
                                      "",
                                      "C:\\BR\\SAMPLES",
                                      "C:\\BR\\LAYOUTS",
                                      "C:\\BR\\PALETTE",
                                      ""};

// F1 for the next point, F10 for the timing.
SpeedKeys function_keys() {
    // The braces zero the whole array, so the 26 keys not assigned below are 0 and not leftover
    // memory.
    SpeedKeys keys{};
    // A function key has its scan code in the high byte and 0 in the low one: F1 is scan code
    // 0x3B, hence 0x3B00, and F10 is 0x44, hence 0x4400.
    keys[0] = 0x3B00;
    // 27 is the last of the 28 slots, so the two keys in use sit at both ends of the table.
    keys[27] = 0x4400;
    return keys;
}

// The network's shared file, Alice's own file and a single-user file, each
// field of the three side by side.
std::array<Description, 3> installed_files() {
    // Each triple below follows this order: network, Alice, single user. network_pair in
    // installations.cc puts the user before the network, so values cannot be carried over from
    // there as they stand.
    Files<3> f{{describe(Kind::Network), describe(Kind::NetworkUser), describe(Kind::SingleUser)}};
    // Fields without a line in these calls, such as reserved and control_z, keep what describe
    // gave them. Alice's file differs from the network's in some fields and agrees in others, such
    // as both separators, unlike the pair in installations.cc.
    f.set(&Description::file_stamp,
          {"Brimstar LAN 2.0 network settings", "Brimstar LAN 2.0 user settings",
           "Brimstar 2.0 single-user settings"})
        .set(&Description::lan_type, {2, 0, 0})
        .set(&Description::dos_major, {5, 3, 3})
        .set(&Description::dos_minor, {0, 30, 30})
        .set(&Description::code_page, {850, 437, 437})
        .set(&Description::use_ems, {0, 1, 0})
        .set(&Description::speed_keys, {function_keys(), SpeedKeys{}, function_keys()})
        .set(&Description::decimal_separator, {1, 1, 0})
        .set(&Description::thousands_separator, {1, 1, 2})
        .set(&Description::monetary_symbol, {"$", "$", "DM"})
        .set(&Description::symbol_placement, {0, 0, 1})
        .set(&Description::dirs,
             {network_directories("F:\\BRIMSTAR\\USERS\\DEFAULT"),
              network_directories("F:\\BRIMSTAR\\USERS\\ALICE"), SINGLE_USER_DIRECTORIES})
        .set(&Description::standard_dictionary,
             {Dictionary{"AMERICAN.DIC", 0}, Dictionary{"BRITISH.DIC", 5},
              Dictionary{"GERMAN.DIC", 1}})
        .set(&Description::custom_dictionary,
             {Dictionary{"NETWORK.DIC", 0}, Dictionary{"ALICE.DIC", 5}, Dictionary{"", -1}})
        .set(&Description::hint_box, {1, 0, 1})
        .set(&Description::starting_window, {0, 1, 3})
        .set(&Description::user_name, {"", "Alice Marsh", "Bruno Keller"})
        .set(&Description::company_name, {"", "Harbour Design Studio", "Keller & Sohn"})
        .set(&Description::screen_driver, {"VGA.DRV", "SVGA.DRV", "EGA.DRV"})
        .set(&Description::screen_driver_name,
             {"VGA 640x480 16 colours", "Super VGA 800x600", "EGA 640x350"})
        .set(&Description::gin_driver, {0, 1, 2})
        .set(&Description::input_device_name,
             {"No input device", "Microsoft Mouse", "Summagraphics tablet"})
        .set(&Description::input_device_number, {0, 1, 2});
    // Alice has her own font, one she shares with the network, and one the
    // network has dropped (its place goes to a network font she lacks).
    f.set(&Description::fonts,
          {std::vector<Font>{{1001, "Dutch Roman", "DUTCH", 0},
                             {1002, "Swiss Sans", "SWISS", 0},
                             {1003, "Courier Mono", "COURIER", 0},
                             {1004, "Zapf Dingbats", "DINGBATS", 0}},
           {{2001, "Alice Handwriting", "HANDWRIT", 1},
            {1002, "Swiss Sans", "SWISS", 0},
            {1999, "Old Roman", "OLDROMAN", 0}},
           {{1001, "Dutch Roman", "DUTCH", 0}, {1002, "Swiss Sans", "SWISS", 0}}})
        .set(&Description::devices,
             {std::vector<Device>{{"HPLJ3.DRV", "HP LaserJet III", 512},
                                  {"PSCRIPT.DRV", "PostScript printer", 640}},
              {{"EPSONFX.DRV", "Epson FX-80 on her desk", 64}},
              {{"HPLJ2.DRV", "HP LaserJet II", 384}}})
        .set(&Description::other_apps,
             {std::vector<OtherApp>{{"WORDSTAR", "F:\\APPS\\WS\\WS.EXE"}},
              {{"LOTUS", "C:\\123\\123.EXE"}, {"PAINT", "C:\\PAINT\\PAINT.EXE"}},
              {}});
    return f.files;
}

} // namespace

std::vector<SampleFile> sample_install() {
    // The names are bound by position, so they must stay in the order in which installed_files
    // lists its kinds; a swap would compile and put a file's contents under another file's path.
    const auto [network, alice, single] = installed_files();
    // The template takes no part in the side-by-side table: it is what describe gives for its
    // kind, with a stamp of its own.
    Description empty = describe(Kind::Empty);
    empty.file_stamp = "Brimstar 2.0 empty settings";
    // The paths decide the folder layout below samples/install, and the test compares the set of
    // names as well as the bytes. A change here or in the values above therefore needs the
    // checked-in samples regenerated.
    return {{"network/BRNET.INI", network},
            {"network/BREMPTY.INI", empty},
            {"users/alice/BRUSER.INI", alice},
            {"single/BRSINGLE.INI", single}};
}

// Root and path are joined with a slash, so "out" gives out/network/BRNET.INI. No step here
// removes files, so one taken off the list stays behind in a root that already holds it.
void write_sample_install(const std::string &root) {
    for (const auto &file : sample_install())
        write(root + "/" + file.path, file.description);
}

} // namespace testkit::ini
