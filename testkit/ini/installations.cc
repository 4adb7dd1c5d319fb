// SPDX-License-Identifier: ISC
#include "installations.h"

namespace testkit::ini {

namespace {

using SpeedKeys = std::array<std::int16_t, 28>;

// Every speed key of a file different from the other file's.
SpeedKeys speed_keys_from(std::int16_t first) {
    // Key i holds first + i, so a start of 100 fills 100 to 127 and a start of 200 fills 200 to
    // 227. Two files differ at each slot when their starts differ, and share no value at all when
    // the starts are 28 or more apart.
    SpeedKeys keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = static_cast<std::int16_t>(first + static_cast<std::int16_t>(i));
    return keys;
}

} // namespace

// Starts from what describe gives for the kind and replaces the user, the company, the speed keys
// and the three record lists; the other fields stay as describe set them.
Description with_records(Kind kind) {
    Description d = describe(kind);
    d.user_name = "Bruno Keller";
    d.company_name = "Keller & Sohn";
    d.speed_keys = speed_keys_from(0);
    // The run is 0 to 27; its two ends are overwritten, leaving 1 to 26 between them. 15104 is
    // 0x3B00, the code that function_keys in sample_install.cc uses for F1, and -2 would turn into
    // 65534 if a reader took the field as unsigned.
    d.speed_keys.front() = 15104;
    d.speed_keys.back() = -2;
    // 65535 is the largest unsigned 16-bit number: taken as signed it becomes -1, and a column of
    // four digits cuts it.
    d.fonts = {{1001, "Dutch Roman", "DUTCH", 0}, {65535, "Swiss Sans", "SWISS", 2}};
    d.devices = {{"HPLJ2.DRV", "HP LaserJet II", 384}, {"EPSON.DRV", "Epson FX-80", 65535}};
    d.other_apps = {{"LOTUS", "C:\\123\\123.EXE"}};
    return d;
}

NetworkPair network_pair() {
    // The order here fixes the order of each pair below: the user's value first, the network's
    // second.
    Files<2> f{{describe(Kind::NetworkUser), describe(Kind::Network)}};
    // Font 20 is in both lists under different names, so the name in a merged view tells whose
    // record was taken. Of the user's other two, 10 carries DirIdx 1 and stays, while 30 carries 0
    // and is missing from the network's list, so it goes; with the network's 40 and 50 that leaves
    // four. The directories have the same tail in each slot and differ by drive, U: against N:.
    f.set(&Description::file_stamp, {"Alice's own", "Network 2.0"})
        .set(&Description::reserved, {0x11, 0x22})
        .set(&Description::lan_type, {1, 6})
        .set(&Description::dos_major, {3, 5})
        .set(&Description::dos_minor, {30, 0})
        .set(&Description::control_z, {0x1A, 0x9A})
        .set(&Description::code_page, {437, 850})
        .set(&Description::language, {0, 5})
        .set(&Description::use_ems, {7, 0})
        .set(&Description::speed_keys, {speed_keys_from(100), speed_keys_from(200)})
        .set(&Description::decimal_separator, {0, 1})
        .set(&Description::thousands_separator, {3, 1})
        .set(&Description::leading_zeroes, {0, 1})
        .set(&Description::negative_parenthesis, {1, 0})
        .set(&Description::monetary_symbol, {"EUR", "$"})
        .set(&Description::symbol_placement, {1, 0})
        .set(&Description::money_decimal_places, {3, 2})
        .set(&Description::dirs,
             {std::array<std::string, 15>{"U:\\DATA", "U:\\FONTS", "U:\\MYFONTS", "U:\\BITSTRM",
                                          "U:\\CACHE", "U:\\BR", "U:\\GALL", "U:\\SHOWS",
                                          "U:\\DICT", "U:\\MYDICT", "U:\\MAIL", "U:\\SAMP",
                                          "U:\\LAYOUTS", "U:\\PAL", "U:\\ACCESS"},
              {"N:\\DATA", "N:\\FONTS", "N:\\MYFONTS", "N:\\BITSTRM", "N:\\CACHE", "N:\\BR",
               "N:\\GALL", "N:\\SHOWS", "N:\\DICT", "N:\\MYDICT", "N:\\MAIL", "N:\\SAMP",
               "N:\\LAYOUTS", "N:\\PAL", "N:\\ACCESS"}})
        .set(&Description::standard_dictionary,
             {Dictionary{"BRITISH.DIC", 5}, Dictionary{"AMERICAN.DIC", 0}})
        .set(&Description::custom_dictionary,
             {Dictionary{"ALICE.DIC", 11}, Dictionary{"CUSTOM.DIC", -1}})
        .set(&Description::hint_box, {0, 1})
        .set(&Description::starting_window, {9, 0})
        .set(&Description::user_name, {"Alice Marsh", "Network Default"})
        .set(&Description::company_name, {"Harbour Design", "Network Company"})
        .set(&Description::user_reserved, {"reserved bytes of the user", ""})
        .set(&Description::screen_driver, {"SVGA.DRV", "NETVGA.DRV"})
        .set(&Description::screen_driver_name, {"Super VGA", "VGA 640x480 16 colours"})
        .set(&Description::gin_driver, {2, 1})
        .set(&Description::input_device_name, {"Tablet", "Microsoft Mouse"})
        .set(&Description::input_device_number, {3, 1})
        .set(&Description::fonts, {std::vector<Font>{{10, "Her Own", "OWN", 1},
                                                     {20, "Her Twenty", "U20", 0},
                                                     {30, "Dropped", "U30", 0}},
                                   {{20, "Net Twenty", "N20", 0},
                                    {40, "Net Forty", "N40", 0},
                                    {50, "Net Fifty", "N50", 0}}})
        .set(&Description::devices,
             {std::vector<Device>{{"U0.DRV", "Her printer", 7}},
              {{"N0.DRV", "Net printer 0", 100}, {"N1.DRV", "Net printer 1", 101}}})
        .set(&Description::other_apps,
             {std::vector<OtherApp>{{"PAINT", "C:\\PAINT.EXE"}, {"WRITE", "C:\\WRITE.EXE"}},
              {{"NETAPP", "N:\\APP.EXE"}}});
    // This must match the member order of NetworkPair; changing one order alone would exchange the
    // two files without a compile error.
    return {f.files[0], f.files[1]};
}

} // namespace testkit::ini
