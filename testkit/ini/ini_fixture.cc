// SPDX-License-Identifier: ISC
#include "ini_fixture.h"

#include "inilib.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testkit::ini {

namespace {

// Overwrites bytes in place, as do the two helpers below. None of them lengthens the string, so
// the caller must have sized the record to cover the whole field.
void put_u8(std::string &file, std::size_t at, std::uint8_t value) {
    file[at] = static_cast<char>(value);
}

// Low byte first, whatever the host's byte order: 1330, which is 0x0532, is stored as 32 05, and
// -1 as FF FF.
void put_16(std::string &file, std::size_t at, int value) {
    auto bits = static_cast<std::uint16_t>(value);
    file[at] = static_cast<char>(bits & 0xFF);
    file[at + 1] = static_cast<char>(bits >> 8);
}

// Fills the whole width, padding short text with NULs. Text as long as the field or longer is cut
// at width and gets no terminating NUL.
void put_text(std::string &file, std::size_t at, std::size_t width, const std::string &text) {
    for (std::size_t i = 0; i < width; ++i)
        file[at + i] = i < text.size() ? text[i] : '\0';
}

// The offsets are absolute and leave no gaps: each field starts where the one before it ends, and
// the last, at 1328, fills the 1330 bytes. Changing one width means moving everything after it.
std::string fixed_part(const Description &d) {
    std::string f(1330, '\0');
    put_text(f, 0, 47, d.file_stamp);
    put_u8(f, 47, d.install_type);
    put_u8(f, 48, d.ini_file_type);
    put_u8(f, 49, d.reserved);
    // The three counts normally match the records that build() appends. A claimed value replaces
    // the count alone, which gives a test a header that disagrees with the file's contents.
    put_16(f, 50, d.claimed_fonts.value_or(static_cast<std::int16_t>(d.fonts.size())));
    put_16(f, 52, d.claimed_devices.value_or(static_cast<std::int16_t>(d.devices.size())));
    put_16(f, 54, d.claimed_other_apps.value_or(static_cast<std::int16_t>(d.other_apps.size())));
    put_u8(f, 56, d.lan_type);
    put_u8(f, 57, d.dos_major);
    put_u8(f, 58, d.dos_minor);
    put_u8(f, 59, d.control_z);
    put_16(f, 60, d.code_page);
    put_16(f, 62, d.language);
    put_16(f, 64, d.use_ems);
    for (std::size_t i = 0; i < 28; ++i)
        put_16(f, 66 + 2 * i, d.speed_keys[i]);
    put_16(f, 122, d.decimal_separator);
    put_16(f, 124, d.thousands_separator);
    put_16(f, 126, d.leading_zeroes);
    put_16(f, 128, d.negative_parenthesis);
    put_text(f, 130, 6, d.monetary_symbol);
    put_16(f, 136, d.symbol_placement);
    put_16(f, 138, d.money_decimal_places);
    // Fifteen fields of 66 bytes take up 140 to 1129, right up to the standard dictionary at 1130.
    for (std::size_t i = 0; i < 15; ++i)
        put_text(f, 140 + 66 * i, 66, d.dirs[i]);
    put_text(f, 1130, 14, d.standard_dictionary.file);
    put_16(f, 1144, d.standard_dictionary.language);
    put_text(f, 1146, 14, d.custom_dictionary.file);
    put_16(f, 1160, d.custom_dictionary.language);
    put_16(f, 1162, d.hint_box);
    put_u8(f, 1164, d.starting_window);
    put_text(f, 1165, 30, d.user_name);
    put_text(f, 1195, 30, d.company_name);
    put_text(f, 1225, 26, d.user_reserved);
    // Masks the three fields just written, 30 + 30 + 26 = 86 bytes, so this must follow them. The
    // NUL padding is masked too and ends up equal to the mask byte. Applying the same XOR again
    // restores the text.
    for (std::size_t i = 1165; i < 1165 + 86; ++i)
        f[i] = static_cast<char>(f[i] ^ user_info_mask());
    put_text(f, 1251, 13, d.screen_driver);
    put_text(f, 1264, 32, d.screen_driver_name);
    put_16(f, 1296, d.gin_driver);
    put_text(f, 1298, 30, d.input_device_name);
    put_16(f, 1328, d.input_device_number);
    return f;
}

// 2 + 60 + 10 + 2 = 74 bytes, with no padding between the fields.
std::string font_record(const Font &font) {
    std::string r(74, '\0');
    put_16(r, 0, font.id);
    put_text(r, 2, 60, font.name);
    put_text(r, 62, 10, font.short_name);
    put_16(r, 72, font.dir_idx);
    return r;
}

std::string device_record(const Device &device) {
    std::string r(46, '\0');
    put_text(r, 0, 13, device.file_name);
    put_text(r, 13, 31, device.name);
    put_16(r, 44, device.memory);
    return r;
}

std::string other_app_record(const OtherApp &app) {
    std::string r(142, '\0');
    put_text(r, 0, 13, app.name);
    put_text(r, 13, 129, app.path);
    return r;
}

} // namespace

// Passes on the library's own constant, so that the fixture and the code reading its files cannot
// disagree about it.
std::uint8_t user_info_mask() {
    return USERINFO_MASK;
}

// Sets a stamp and type codes by kind, then values shared by all kinds. The single-user and
// network user's files both have ini_file_type 1 and are told apart by install_type; only the
// network file gets a lan_type here.
Description describe(Kind kind) {
    Description d;
    switch (kind) {
    case Kind::Empty:
        d.file_stamp = "Brimstar empty settings";
        d.install_type = 0;
        d.ini_file_type = 0;
        break;
    case Kind::SingleUser:
        d.file_stamp = "Brimstar single-user settings";
        d.install_type = 1;
        d.ini_file_type = 1;
        break;
    case Kind::NetworkUser:
        d.file_stamp = "Brimstar user settings";
        d.install_type = 2;
        d.ini_file_type = 1;
        break;
    case Kind::Network:
        d.file_stamp = "Brimstar network settings";
        d.install_type = 2;
        d.ini_file_type = 2;
        d.lan_type = 2;
        break;
    }
    // Fifteen entries, one for each directory field that fixed_part() writes.
    d.dirs = {"C:\\BR\\DATA",    "C:\\BR\\FONTS",   "C:\\BR\\MYFONTS", "C:\\BR\\BITSTRM",
              "C:\\BR\\CACHE",   "C:\\BR",          "C:\\BR\\GALLERY", "C:\\BR\\SHOWS",
              "C:\\BR\\DICT",    "C:\\BR\\MYDICT",  "C:\\BR\\MAIL",    "C:\\BR\\SAMPLES",
              "C:\\BR\\LAYOUTS", "C:\\BR\\PALETTE", "C:\\BR\\ACCESS"};
    d.standard_dictionary = {"AMERICAN.DIC", 0};
    d.custom_dictionary = {"CUSTOM.DIC", -1};
    d.screen_driver = "VGA.DRV";
    d.screen_driver_name = "VGA 640x480 16 colours";
    d.input_device_name = "Microsoft Mouse";
    return d;
}

// Records follow the fixed part without separators, in the order of the header's counts: fonts,
// devices, other applications.
std::string build(const Description &description) {
    std::string file = fixed_part(description);
    for (const auto &font : description.fonts)
        file += font_record(font);
    for (const auto &device : description.devices)
        file += device_record(device);
    for (const auto &app : description.other_apps)
        file += other_app_record(app);
    // length can only shorten the file: 50 cuts it inside the header, while a value at or above
    // the full size changes nothing.
    if (description.length && *description.length < file.size())
        file.resize(*description.length);
    return file;
}

// Creates missing parent folders and replaces an existing file. It returns the path so that a call
// can be used directly as an argument.
std::string write(const std::string &path, const Description &description) {
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string bytes = build(description);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is noticed here too, because the stream stays in its failed
    // state through the write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace testkit::ini
