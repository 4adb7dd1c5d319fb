// SPDX-License-Identifier: ISC
#include "sample_install.h"

namespace testkit::ini {

namespace {

// Directories as a network installation on drive F: keeps them.
void network_directories(Description &d, const std::string &home) {
    // The position in this list is what tells the fifteen directories apart, so the order must
    // hold. Slots 0, 2, 4, 7 and 9 lie under home and the other ten are shared by everyone on F:.
    // With home F:\BRIMSTAR\USERS\ALICE, slot 2 becomes F:\BRIMSTAR\USERS\ALICE\FONTS while slot 1
    // stays F:\BRIMSTAR\FONTS.
    d.dirs = {home + "\\DATA",         "F:\\BRIMSTAR\\FONTS",    home + "\\FONTS",
              "F:\\BRIMSTAR\\BITSTRM", home + "\\CACHE",         "F:\\BRIMSTAR",
              "F:\\BRIMSTAR\\GALLERY", home + "\\SHOWS",         "F:\\BRIMSTAR\\DICT",
              home + "\\DICT",         "F:\\BRIMSTAR\\MAIL",     "F:\\BRIMSTAR\\SAMPLES",
              "F:\\BRIMSTAR\\LAYOUTS", "F:\\BRIMSTAR\\PALETTES", "F:\\BRIMSTAR\\ACCESS"};
}

// Starts from describe(), so a field not set here, such as user_name, keeps the value that
// describe() gives this kind.
Description network_file() {
    Description d = describe(Kind::Network);
    d.file_stamp = "Brimstar LAN 2.0 network settings";
    d.lan_type = 2;
    d.dos_major = 5;
    d.dos_minor = 0;
    d.code_page = 850;
    // The first and the last of the 28 slots are set, so a file written or read one slot off shows
    // at either end.
    d.speed_keys[0] = 0x3B00;
    d.speed_keys[27] = 0x4400;
    network_directories(d, "F:\\BRIMSTAR\\USERS\\DEFAULT");
    d.standard_dictionary = {"AMERICAN.DIC", 0};
    d.custom_dictionary = {"NETWORK.DIC", 0};
    d.screen_driver = "VGA.DRV";
    d.screen_driver_name = "VGA 640x480 16 colours";
    d.gin_driver = 0;
    d.input_device_name = "No input device";
    d.input_device_number = 0;
    // The user's file below depends on these ids: 1002 has to be here and 1999 must not be.
    d.fonts = {{1001, "Dutch Roman", "DUTCH", 0},
               {1002, "Swiss Sans", "SWISS", 0},
               {1003, "Courier Mono", "COURIER", 0},
               {1004, "Zapf Dingbats", "DINGBATS", 0}};
    d.devices = {{"HPLJ3.DRV", "HP LaserJet III", 512}, {"PSCRIPT.DRV", "PostScript printer", 640}};
    d.other_apps = {{"WORDSTAR", "F:\\APPS\\WS\\WS.EXE"}};
    return d;
}

// Many values differ from the network's, such as code page 437 against 850, so a result shows
// which of the two files it came from.
Description alice_file() {
    Description d = describe(Kind::NetworkUser);
    d.file_stamp = "Brimstar LAN 2.0 user settings";
    d.code_page = 437;
    d.use_ems = 1;
    d.decimal_separator = 1;
    d.thousands_separator = 1;
    d.monetary_symbol = "$";
    // Only home changes, so the ten shared directories are equal to those in the network file.
    network_directories(d, "F:\\BRIMSTAR\\USERS\\ALICE");
    d.standard_dictionary = {"BRITISH.DIC", 5};
    d.custom_dictionary = {"ALICE.DIC", 5};
    d.hint_box = 0;
    d.starting_window = 1;
    d.user_name = "Alice Marsh";
    d.company_name = "Harbour Design Studio";
    d.screen_driver = "SVGA.DRV";
    d.screen_driver_name = "Super VGA 800x600";
    d.gin_driver = 1;
    d.input_device_name = "Microsoft Mouse";
    d.input_device_number = 1;
    // Her own font, one she shares with the network, and one the network has
    // dropped (its place goes to a network font she lacks).
    d.fonts = {{2001, "Alice Handwriting", "HANDWRIT", 1},
               {1002, "Swiss Sans", "SWISS", 0},
               {1999, "Old Roman", "OLDROMAN", 0}};
    // Neither this device nor the applications below occur in the network's lists, so merged lists
    // can be told from replaced ones.
    d.devices = {{"EPSONFX.DRV", "Epson FX-80 on her desk", 64}};
    d.other_apps = {{"LOTUS", "C:\\123\\123.EXE"}, {"PAINT", "C:\\PAINT\\PAINT.EXE"}};
    return d;
}

// Sets no other_apps, so this file carries fonts and devices but no records of the third kind.
Description single_file() {
    Description d = describe(Kind::SingleUser);
    d.file_stamp = "Brimstar 2.0 single-user settings";
    d.lan_type = 0;
    d.dos_major = 3;
    d.dos_minor = 30;
    d.code_page = 437;
    d.language = 0;
    d.use_ems = 0;
    d.speed_keys[0] = 0x3B00;
    d.speed_keys[27] = 0x4400;
    d.thousands_separator = 2;
    d.monetary_symbol = "DM";
    d.symbol_placement = 1;
    d.decimal_separator = 0;
    // Same slot order as in network_directories: MYFONTS takes slot 2 and MYDICT slot 9, where the
    // network files have the directories under home.
    d.dirs = {"C:\\BR\\DATA",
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
    d.standard_dictionary = {"GERMAN.DIC", 1};
    d.custom_dictionary = {"", -1};
    d.starting_window = 3;
    d.user_name = "Bruno Keller";
    d.company_name = "Keller & Sohn";
    d.screen_driver = "EGA.DRV";
    d.screen_driver_name = "EGA 640x350";
    d.gin_driver = 2;
    d.input_device_name = "Summagraphics tablet";
    d.input_device_number = 2;
    d.fonts = {{1001, "Dutch Roman", "DUTCH", 0}, {1002, "Swiss Sans", "SWISS", 0}};
    d.devices = {{"HPLJ2.DRV", "HP LaserJet II", 384}};
    return d;
}

} // namespace

// The one list of what the sample holds. A change to a path or a value here makes the comparison
// with the checked-in files fail until they are written again.
std::vector<SampleFile> sample_install() {
    Description empty = describe(Kind::Empty);
    empty.file_stamp = "Brimstar 2.0 empty settings";
    return {{"network/BRNET.INI", network_file()},
            {"network/BREMPTY.INI", empty},
            {"users/alice/BRUSER.INI", alice_file()},
            {"single/BRSINGLE.INI", single_file()}};
}

// Files already under root but not in the list are left there, so one dropped from the list must
// be deleted by hand. An exception from write() leaves the earlier files in place.
void write_sample_install(const std::string &root) {
    for (const auto &file : sample_install())
        write(root + "/" + file.path, file.description);
}

} // namespace testkit::ini
