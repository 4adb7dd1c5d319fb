// SPDX-License-Identifier: ISC
#include "dosenv_case_blind.h"

namespace {

// Compares two names in step, folding only a to z, so every other byte must match exactly.
char fold_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool dosenv_same_ignoring_case(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (fold_case(*a) != fold_case(*b))
            return false;
    // At least one text has ended, so "ab" against "abc" compares '\0' with 'c' and fails.
    return *a == *b;
}
