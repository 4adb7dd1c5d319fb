// SPDX-License-Identifier: ISC
#include "ini_run.h"

#include "fuzz_support.h"
#include "paged_printf.h"
#include "settings_report.h"

#include <cstring>
#include <initializer_list>

namespace ini_fuzz {
namespace {

bool one_of(std::int16_t result, std::initializer_list<std::int16_t> codes) {
    for (std::int16_t code : codes)
        if (result == code)
            return true;
    return false;
}

// Whether record number `number` of a file of `size` bytes is worth a read:
// inside the file, or the first past its end (records are 46 bytes or more).
bool within_reach(std::int32_t number, std::size_t size) {
    return number <= static_cast<std::int32_t>(size / INI_DEVICE_SIZE) + 1;
}

// The same for index i of a device or other-application loop, whose first
// `split` indexes are the primary file's in the merged view.
bool record_within_reach(const Run &r, std::int32_t i, std::int32_t split) {
    if (r.mode == Network)
        return within_reach(i, r.network_size);
    if (r.mode == Merged && i >= split)
        return within_reach(i - split, r.network_size);
    return within_reach(i, r.primary_size);
}

void observe(const Run &r, Read what, std::int32_t index, std::int16_t result, const void *record) {
    if (r.observe)
        r.observe(what, index, result, record);
}

} // namespace

void run(const Run &r) {
    fuzz::use_sinks();
    const int free_before = fuzz::lowest_free_descriptor();
    IniLibrary = IniLibraryState{};

    SetIniMode(r.mode);
    SetIniDirectory(r.program_directory);
    std::int16_t result = r.named_file != nullptr ? OpenOneIniFile(r.named_file) : OpenIniFile();
    if (r.named_file != nullptr)
        fuzz::check(one_of(result, {INI_OK, INI_CANNOT_OPEN, INI_READ_FAILED}),
                    "OpenOneIniFile returned a code of its own");
    else
        fuzz::check(one_of(result, {INI_OK, INI_NOT_FOUND, INI_READ_FAILED, INI_CANNOT_OPEN,
                                    INI_WRONG_KIND}),
                    "OpenIniFile returned a code of its own");
    if (result != INI_OK) {
        PagedPrintf("\nOpenIniFile() / OpenOneIniFile() -> %d.", result);
        // What SETVIEW's exit would close.
        CloseIniFile();
        fuzz::check(fuzz::lowest_free_descriptor() == free_before,
                    "a failed open left a file open");
        return;
    }
    const bool merged_network =
        IniLibrary.mode == Merged && IniLibrary.installation == INSTALL_NETWORK;

    IniFixedPart fixed{};
    result = ReadIniFileFixedLen(&fixed);
    fuzz::check(one_of(result, {INI_OK, INI_READ_FAILED}), "ReadIniFileFixedLen: unknown code");
    observe(r, Read::FixedPart, 0, result, &fixed);
    if (result != INI_OK)
        PagedPrintf("\nReadIniFileFixedLen() -> %d.", result);
    ShowIniFixedPart(fixed);
    ShowIniUserInfo(fixed.UserInfo);

    for (std::int16_t i = 0; i < fixed.Header.nFonts; ++i) {
        if (!merged_network &&
            !within_reach(i, r.mode == Network ? r.network_size : r.primary_size))
            continue;
        BitFontRecord font{};
        result = ReadIniFont(i, &font);
        fuzz::check(one_of(result, {INI_OK, INI_NOT_FOUND, INI_READ_FAILED}),
                    "ReadIniFont: unknown code");
        fuzz::check(result != INI_NOT_FOUND || merged_network,
                    "ReadIniFont: -1 outside the merged view");
        observe(r, Read::Font, i, result, &font);
        if (result != INI_OK)
            PagedPrintf("\nReadIniFont() -> %d.", result);
        else
            ShowIniFont(font, static_cast<std::int16_t>(i + 1));
    }
    const std::int32_t device_split = IniLibrary.primaryHeader.nDevices;
    for (std::int16_t i = 0; i < fixed.Header.nDevices; ++i) {
        if (!record_within_reach(r, i, device_split))
            continue;
        OutputDevRecord device{};
        result = ReadIniDevice(i, &device);
        fuzz::check(one_of(result, {INI_OK, INI_READ_FAILED}), "ReadIniDevice: unknown code");
        observe(r, Read::Device, i, result, &device);
        if (result != INI_OK)
            PagedPrintf("\nReadIniDevice() -> %d", result);
        else
            ShowIniDevice(device, static_cast<std::int16_t>(i + 1));
    }
    const std::int32_t app_split = IniLibrary.primaryHeader.nOtherApps;
    for (std::int16_t i = 0; i < fixed.Header.nOtherApps; ++i) {
        if (!record_within_reach(r, i, app_split))
            continue;
        OtherAppRecord app{};
        result = ReadIniOtherApp(i, &app);
        fuzz::check(one_of(result, {INI_OK, INI_READ_FAILED}), "ReadIniOtherApp: unknown code");
        observe(r, Read::OtherApp, i, result, &app);
        if (result != INI_OK)
            PagedPrintf("\nReadIniOtherApp() -> %d", result);
        else
            ShowIniOtherApp(app, static_cast<std::int16_t>(i + 1));
    }

    result = CloseIniFile();
    PagedPrintf("\nCloseIniFile() -> %d.", result);
    fuzz::check(result == INI_OK, "CloseIniFile failed");
    fuzz::check(fuzz::lowest_free_descriptor() == free_before, "CloseIniFile left a file open");
}

std::function<void(Read, std::int32_t, std::int16_t, const void *)>
one_file_oracle(const std::uint8_t *data, std::size_t size) {
    return [data, size](Read what, std::int32_t index, std::int16_t result, const void *record) {
        // The counts of the file's header (the open read it, so it is there).
        IniFileHeader header;
        std::memcpy(&header, data, sizeof header);
        // Where the record lies; a negative count before it leaves it nowhere.
        std::int64_t offset = -1;
        std::int64_t length = 0;
        switch (what) {
        case Read::FixedPart:
            offset = 0;
            length = INI_FIXED_PART_SIZE;
            break;
        case Read::Font:
            offset = INI_FIXED_PART_SIZE + std::int64_t{INI_FONT_SIZE} * index;
            length = INI_FONT_SIZE;
            break;
        case Read::Device:
            if (header.nFonts >= 0)
                offset = INI_FIXED_PART_SIZE + std::int64_t{INI_FONT_SIZE} * header.nFonts +
                         std::int64_t{INI_DEVICE_SIZE} * index;
            length = INI_DEVICE_SIZE;
            break;
        case Read::OtherApp:
            if (header.nFonts >= 0 && header.nDevices >= 0)
                offset = INI_FIXED_PART_SIZE + std::int64_t{INI_FONT_SIZE} * header.nFonts +
                         std::int64_t{INI_DEVICE_SIZE} * header.nDevices +
                         std::int64_t{INI_OTHER_APP_SIZE} * index;
            length = INI_OTHER_APP_SIZE;
            break;
        }
        bool inside = offset >= 0 && offset + length <= static_cast<std::int64_t>(size);
        fuzz::check((result == INI_OK) == inside,
                    inside ? "a record inside the file was not read"
                           : "a read past the file's end reported success");
        if (result != INI_OK)
            return;
        unsigned char bytes[INI_FIXED_PART_SIZE];
        std::memcpy(bytes, record, static_cast<std::size_t>(length));
        if (what == Read::FixedPart)
            UnscrambleUserInfo(&reinterpret_cast<IniFixedPart *>(bytes)->UserInfo);
        fuzz::check(std::memcmp(bytes, data + offset, static_cast<std::size_t>(length)) == 0,
                    "a record differs from the file's bytes at its offset");
    };
}

} // namespace ini_fuzz
