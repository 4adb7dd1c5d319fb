// SPDX-License-Identifier: ISC
// Configuration files for tests, built from a description: every field at
// its offset in the file (written here from the file layout, not from the
// library's records), the three record arrays after the fixed part, and the
// user block scrambled with the library's mask. A description can also make
// the header lie about its counts or cut the file short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace testkit::ini {

enum class Kind { Empty, SingleUser, NetworkUser, Network };

struct Font {
    std::uint16_t id = 0;
    std::string name;
    std::string short_name;
    std::int16_t dir_idx = 0;
};

struct Device {
    std::string file_name;
    std::string name;
    std::uint16_t memory = 0;
};

struct OtherApp {
    std::string name;
    std::string path;
};

struct Dictionary {
    std::string file;
    std::int16_t language = -1;
};

// Text fields take their bytes as given: shorter text is stored with a
// terminator and zeros after it, text of the field's whole width is stored
// without a terminator, and longer text is cut at the width.
struct Description {
    std::string file_stamp;
    std::uint8_t install_type = 0;
    std::uint8_t ini_file_type = 0;
    std::uint8_t reserved = 0;
    std::uint8_t lan_type = 0;
    std::uint8_t dos_major = 3;
    std::uint8_t dos_minor = 30;
    std::uint8_t control_z = 0x1A;
    std::int16_t code_page = 437;
    std::int16_t language = 0;
    std::int16_t use_ems = 0;
    std::array<std::int16_t, 28> speed_keys{};
    std::int16_t decimal_separator = 1;
    std::int16_t thousands_separator = 1;
    std::int16_t leading_zeroes = 1;
    std::int16_t negative_parenthesis = 0;
    std::string monetary_symbol = "$";
    std::int16_t symbol_placement = 0;
    std::int16_t money_decimal_places = 2;
    std::array<std::string, 15> dirs; // Data, Font[0], Font[1], Bitstream, ... Access
    Dictionary standard_dictionary;
    Dictionary custom_dictionary;
    std::int16_t hint_box = 1;
    std::uint8_t starting_window = 0;
    std::string user_name; // in clear: the writer scrambles the block
    std::string company_name;
    std::string user_reserved; // the 26 reserved bytes of the user block
    std::string screen_driver;
    std::string screen_driver_name;
    std::int16_t gin_driver = 1;
    std::string input_device_name;
    std::int16_t input_device_number = 1;

    std::vector<Font> fonts;
    std::vector<Device> devices;
    std::vector<OtherApp> other_apps;

    // Counts for the header in place of the true ones.
    std::optional<std::int16_t> claimed_fonts;
    std::optional<std::int16_t> claimed_devices;
    std::optional<std::int16_t> claimed_other_apps;
    // Bytes of the file kept; the rest is cut off.
    std::optional<std::size_t> length;
};

// Offsets in the file of the fields that tests look at byte by byte.
namespace offset {
constexpr std::size_t install_type = 47;
constexpr std::size_t n_fonts = 50;
constexpr std::size_t user_info = 1165;
constexpr std::size_t records = 1330;
} // namespace offset

// A description of the kind (its header pair and file stamp) with plausible
// settings and no records.
Description describe(Kind kind);

// Files described side by side, a field a line: set gives the field of each
// file, in the order in which the files were given, so that what differs
// between them is read at a glance.
template <std::size_t N> struct Files {
    std::array<Description, N> files;

    template <typename T>
    Files &set(T Description::*field, const std::array<std::type_identity_t<T>, N> &values) {
        for (std::size_t i = 0; i < N; ++i)
            files[i].*field = values[i];
        return *this;
    }
};

// The file's bytes.
std::string build(const Description &description);

// Writes the file (creating its directory) and returns its path.
std::string write(const std::string &path, const Description &description);

// The byte that the user block is XORed with.
std::uint8_t user_info_mask();

} // namespace testkit::ini
