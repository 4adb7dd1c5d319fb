// SPDX-License-Identifier: ISC
// Reading the settings and records of the open files by the mode: in a
// network installation's merged view the user's file and the network file
// read as one.
#include "dos_files.h"
#include "ini_internal.h"

#include <cstring>

namespace {

IniFixedPart primaryFixedPart; // as read from the primary file
IniFixedPart networkFixedPart; // as read from the network file

// A text field of the user's replaces the network's: up to and including its
// terminator, never past the field's width.
template <std::size_t N> void TakeText(char (&dest)[N], const char (&user)[N]) {
    std::size_t length = strnlen(user, N);
    std::memcpy(dest, user, length < N ? length + 1 : N);
}

// Where a record lies: after the fixed part and the arrays before its own
// (`before` bytes), at its number. -1 where no record can lie, that is for a
// negative count or number.
std::int32_t RecordOffset(std::int32_t before, std::int32_t number, std::int32_t size) {
    if (before < 0 || number < 0)
        return -1;
    return INI_FIXED_PART_SIZE + before + size * number;
}

struct RecordSource {
    std::int16_t handle;
    const IniFileHeader *header;
    std::int32_t number;
};

// The file, header and record number of a device or other application: in
// the merged view the user's records come first (`split` of them).
bool ChooseSource(std::int16_t index, std::int16_t split, RecordSource *source) {
    switch (IniLibrary.mode) {
    case Primary:
    case OneFile:
        *source = {IniLibrary.primaryHandle, &IniLibrary.primaryHeader, index};
        return true;
    case Network:
        *source = {IniLibrary.networkHandle, &IniLibrary.networkHeader, index};
        return true;
    case Merged:
        if (index < split)
            *source = {IniLibrary.primaryHandle, &IniLibrary.primaryHeader, index};
        else
            *source = {IniLibrary.networkHandle, &IniLibrary.networkHeader,
                       static_cast<std::int32_t>(index) - split};
        return true;
    default:
        return false;
    }
}

std::int16_t ReadRecord(const RecordSource &source, std::int32_t before, std::int32_t size,
                        void *dest) {
    std::int32_t offset = RecordOffset(before, source.number, size);
    if (offset < 0)
        return INI_READ_FAILED;
    return SeekAndRead(source.handle, offset, size, dest);
}

// A sum of two counts, held to what the count field can show.
std::int16_t SumOfCounts(std::int16_t a, std::int16_t b) {
    int sum = a + b;
    return static_cast<std::int16_t>(sum > INT16_MAX   ? INT16_MAX
                                     : sum < INT16_MIN ? INT16_MIN
                                                       : sum);
}

} // namespace

void UnscrambleUserInfo(UserInfoRecord *info) {
    auto *bytes = reinterpret_cast<unsigned char *>(info);
    for (std::size_t i = 0; i < sizeof *info; ++i)
        bytes[i] ^= USERINFO_MASK;
}

void MergeFixedParts(const IniFixedPart &user, const IniFixedPart &network, IniFixedPart *dest) {
    IniFixedPart merged = network;
    merged.Header = user.Header;
    merged.Header.nFonts = IniLibrary.fontCount;
    merged.Header.nDevices = SumOfCounts(user.Header.nDevices, network.Header.nDevices);
    merged.Header.nOtherApps = SumOfCounts(user.Header.nOtherApps, network.Header.nOtherApps);

    merged.CodePage = user.CodePage;
    merged.UseEMS = user.UseEMS;
    merged.MoneyInfo = user.MoneyInfo;
    merged.StandardDictionary = user.StandardDictionary;
    merged.CustomDictionary = user.CustomDictionary;
    merged.HintBox = user.HintBox;
    merged.StartingWindow = user.StartingWindow;
    merged.UserInfo = user.UserInfo;
    merged.GINDriver = user.GINDriver;
    merged.InputDeviceNumber = user.InputDeviceNumber;

    TakeText(merged.ScreenDriver, user.ScreenDriver);
    TakeText(merged.ScreenDriverName, user.ScreenDriverName);
    TakeText(merged.InputDeviceName, user.InputDeviceName);
    TakeText(merged.DirInfo.Data, user.DirInfo.Data);
    TakeText(merged.DirInfo.Font[1], user.DirInfo.Font[1]);
    TakeText(merged.DirInfo.Cache, user.DirInfo.Cache);
    TakeText(merged.DirInfo.SlideShow, user.DirInfo.SlideShow);
    TakeText(merged.DirInfo.StandardDictionary, user.DirInfo.StandardDictionary);
    TakeText(merged.DirInfo.CustomDictionary, user.DirInfo.CustomDictionary);
    *dest = merged;
}

std::int16_t ReadIniFileFixedLen(IniFixedPart *dest) {
    std::int16_t mode = IniLibrary.mode;
    if (mode < Primary || mode > OneFile)
        return INI_READ_FAILED;
    if (SeekAndRead(IniLibrary.primaryHandle, 0, INI_FIXED_PART_SIZE, &primaryFixedPart) != INI_OK)
        return INI_READ_FAILED;
    bool network = IniLibrary.installation == INSTALL_NETWORK;
    if (mode == Network || (mode == Merged && network)) {
        if (SeekAndRead(IniLibrary.networkHandle, 0, INI_FIXED_PART_SIZE, &networkFixedPart) !=
            INI_OK)
            return INI_READ_FAILED;
    }
    if (mode == Network) {
        *dest = networkFixedPart;
    } else if (mode == Merged && network && IniLibrary.primaryHeader.InstallType != INSTALL_NONE &&
               IniLibrary.primaryHeader.InstallType != INSTALL_SINGLE_USER) {
        MergeFixedParts(primaryFixedPart, networkFixedPart, dest);
    } else {
        *dest = primaryFixedPart;
    }
    UnscrambleUserInfo(&dest->UserInfo);
    return INI_OK;
}

std::int16_t ReadIniFont(std::int16_t index, BitFontRecord *dest) {
    std::int16_t handle = -1;
    std::int32_t number = index;
    switch (IniLibrary.mode) {
    case Primary:
    case OneFile:
        handle = IniLibrary.primaryHandle;
        break;
    case Network:
        handle = IniLibrary.networkHandle;
        break;
    case Merged:
        if (IniLibrary.installation == INSTALL_SINGLE_USER) {
            handle = IniLibrary.primaryHandle;
            break;
        }
        if (index < 0 || index >= IniLibrary.fontCount)
            return INI_NOT_FOUND;
        number = IniLibrary.fontIndex[index].index;
        if (IniLibrary.fontIndex[index].source == 1)
            handle = IniLibrary.primaryHandle;
        else if (IniLibrary.fontIndex[index].source == 2)
            handle = IniLibrary.networkHandle;
        else
            return INI_NOT_FOUND;
        break;
    default:
        return INI_READ_FAILED;
    }
    return ReadRecord({handle, nullptr, number}, 0, INI_FONT_SIZE, dest);
}

std::int16_t ReadIniDevice(std::int16_t index, OutputDevRecord *dest) {
    RecordSource source;
    if (!ChooseSource(index, IniLibrary.primaryHeader.nDevices, &source))
        return INI_READ_FAILED;
    return ReadRecord(source, INI_FONT_SIZE * source.header->nFonts, INI_DEVICE_SIZE, dest);
}

std::int16_t ReadIniOtherApp(std::int16_t index, OtherAppRecord *dest) {
    RecordSource source;
    if (!ChooseSource(index, IniLibrary.primaryHeader.nOtherApps, &source))
        return INI_READ_FAILED;
    const IniFileHeader &header = *source.header;
    if (header.nFonts < 0 || header.nDevices < 0)
        return INI_READ_FAILED;
    return ReadRecord(source, INI_FONT_SIZE * header.nFonts + INI_DEVICE_SIZE * header.nDevices,
                      INI_OTHER_APP_SIZE, dest);
}

std::int16_t CloseIniFile() {
    DosClose(IniLibrary.primaryHandle);
    IniLibrary.primaryHandle = -1;
    DosClose(IniLibrary.networkHandle);
    IniLibrary.networkHandle = -1;
    return INI_OK;
}
