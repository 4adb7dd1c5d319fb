// SPDX-License-Identifier: ISC
#include "str.h"

// A string longer than the result can count is counted as far as it can.
uint16_t str_len(const char *s) {
    uint16_t n = 0;
    while (n < UINT16_MAX && s[n] != '\0')
        ++n;
    return n;
}
