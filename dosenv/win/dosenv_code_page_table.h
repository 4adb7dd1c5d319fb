// SPDX-License-Identifier: ISC
// The single-byte DOS code pages as the Linux build converts them (the C
// library's iconv), generated when the Windows build is made
// (make_code_page_table.py): for each page, the character of each byte
// from 0x80 up, 0 where the page leaves the byte undefined. The lower half
// of every page here is ASCII.
#pragma once

#include <cstddef>
#include <cstdint>

struct DosenvCodePageTable {
    std::int16_t code_page;
    std::uint16_t upper_half[128];
};

extern const DosenvCodePageTable DOSENV_CODE_PAGE_TABLES[];
extern const std::size_t DOSENV_CODE_PAGE_TABLE_COUNT;
