// SPDX-License-Identifier: ISC
#include "dosenv_file_pair.h"

// Turns the negative refusal codes into fixed phrases, string literals that the caller never
// frees. Errno values and unknown codes reach the default, so a caller checks for null before
// printing.
const char *dosenv_pair_refusal_text(int error) {
    switch (error) {
    case DOSENV_PAIR_IS_THE_INPUT:
        return "the same file as the input";
    case DOSENV_PAIR_LINK_OF_ANOTHER_USER:
        return "a link of another user in a shared directory leads there";
    case DOSENV_PAIR_OF_ANOTHER_USER:
        return "a file of another user in a shared directory";
    case DOSENV_PAIR_MORE_READABLE:
        return "in place, more users could read it than the input";
    case DOSENV_PAIR_NOT_HELD:
        return "an open file of another process";
    default:
        return nullptr;
    }
}
