// SPDX-License-Identifier: ISC
// The merged font index of a network installation: the user's font list in
// its order, with network fonts that the user lacks in the places of the
// user's fonts that the network file does not list, and the rest after.
#include "ini_internal.h"

namespace {

struct FontList {
    FontListEntry entries[INI_MAX_FONTS];
    std::int16_t count;
};

FontList userFonts;    // the primary file's fonts
FontList networkFonts; // the network file's fonts

// Every font of one file, by its ID and directory index.
std::int16_t ReadFontList(std::int16_t handle, const IniFileHeader &header, FontList *list) {
    list->count = 0;
    if (header.nFonts > INI_MAX_FONTS)
        return INI_NOT_FOUND;
    for (std::int16_t i = 0; i < header.nFonts; ++i) {
        BitFontRecord font;
        if (SeekAndRead(handle, INI_FIXED_PART_SIZE + INI_FONT_SIZE * i, INI_FONT_SIZE, &font) !=
            INI_OK)
            return INI_READ_FAILED;
        list->entries[i] = {0, font.BitstreamID, font.DirIdx};
        list->count = static_cast<std::int16_t>(i + 1);
    }
    return INI_OK;
}

// The first network font with the ID, or -1.
int FindNetworkFont(std::uint16_t id) {
    for (int j = 0; j < networkFonts.count; ++j)
        if (networkFonts.entries[j].BitstreamID == id)
            return j;
    return -1;
}

// The first network font that is not yet covered, or -1.
int FirstUncoveredNetworkFont() {
    for (int j = 0; j < networkFonts.count; ++j)
        if (networkFonts.entries[j].covered == 0)
            return j;
    return -1;
}

void Append(std::uint8_t source, int index) {
    IniLibrary.fontIndex[IniLibrary.fontCount] = {source, static_cast<std::int16_t>(index)};
    ++IniLibrary.fontCount;
}

} // namespace

std::int16_t BuildFontIndex() {
    std::int16_t result =
        ReadFontList(IniLibrary.primaryHandle, IniLibrary.primaryHeader, &userFonts);
    if (result != INI_OK)
        return result;
    result = ReadFontList(IniLibrary.networkHandle, IniLibrary.networkHeader, &networkFonts);
    if (result != INI_OK)
        return result;

    // A user's font that the network lists covers the network's; one that it
    // does not list is marked instead. Fonts of directory 1 are the user's own.
    for (int i = 0; i < userFonts.count; ++i) {
        FontListEntry &user = userFonts.entries[i];
        if (user.DirIdx == 1)
            continue;
        int j = FindNetworkFont(user.BitstreamID);
        if (j >= 0)
            networkFonts.entries[j].covered = 1;
        else
            user.covered = 1;
    }

    for (int i = 0; i < userFonts.count; ++i) {
        if (IniLibrary.fontCount >= INI_MAX_FONTS)
            return INI_NOT_FOUND;
        const FontListEntry &user = userFonts.entries[i];
        if (user.DirIdx == 1 || user.covered == 0) {
            Append(1, i);
            continue;
        }
        int j = FirstUncoveredNetworkFont();
        if (j >= 0) {
            Append(2, j);
            networkFonts.entries[j].covered = 1;
        }
    }

    for (int j = 0; j < networkFonts.count; ++j) {
        if (networkFonts.entries[j].covered != 0)
            continue;
        if (IniLibrary.fontCount >= INI_MAX_FONTS)
            return INI_NOT_FOUND;
        Append(2, j);
    }
    return INI_OK;
}
