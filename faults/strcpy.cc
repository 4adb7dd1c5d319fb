// SPDX-License-Identifier: ISC
#include "str.h"

// Copies each byte before testing it, so the terminating zero is written too, even for an empty
// string.
void str_cpy(char *dst, const char *src) {
    while ((*dst++ = *src++) != '\0') {
    }
}

void str_cpy_bounded(char *dst, std::size_t size, const char *src) {
    if (size == 0)
        return;
    std::size_t i = 0;
    // Stops one short of size to keep room for the zero: with size 4, "abcdef" gives "abc".
    for (; i + 1 < size && src[i] != '\0'; ++i)
        dst[i] = src[i];
    dst[i] = '\0';
}
