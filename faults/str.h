// SPDX-License-Identifier: ISC
// FAULTS' string routines over zero-terminated byte strings.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies src, its terminating zero included, into dst. No limit: the caller
// makes sure dst is large enough.
void str_cpy(char *dst, const char *src);

// Copies at most size - 1 bytes of src into dst and terminates it (size 0
// writes nothing): the copy into a fixed field, cut at the field's width.
void str_cpy_bounded(char *dst, std::size_t size, const char *src);

// The number of bytes before the terminating zero.
uint16_t str_len(const char *s);
