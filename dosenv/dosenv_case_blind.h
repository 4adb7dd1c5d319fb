// SPDX-License-Identifier: ISC
// Names as DOS saw them: a file copied from a DOS disk as INIT.ERR answers to
// init.err. Only the last step of a path is matched this way, and only the
// letters A to Z count as the same in either case.
#pragma once

#include <cstddef>

// True when the two texts are the same but for the case of A to Z.
bool dosenv_same_ignoring_case(const char *a, const char *b);

enum CaseBlindResult {
    CASE_BLIND_FOUND,        // out holds the name found
    CASE_BLIND_NONE,         // the directory holds no such name (or the result does not fit)
    CASE_BLIND_NO_DIRECTORY, // the directory cannot be read
};

// For a path ("/" separates) whose last step does not exist as written: the
// path with that step replaced by the entry of its directory that matches it
// ignoring case, the first in byte order when several do, so that the
// choice never depends on the order of the directory. out has size bytes.
CaseBlindResult dosenv_find_ignoring_case(const char *path, char *out, std::size_t size);
