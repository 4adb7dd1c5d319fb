// SPDX-License-Identifier: ISC
#include "dosenv_prompt.h"

// No prompt is shown yet: a pager waits without one.

bool dosenv_prompt_available() {
    return false;
}

void dosenv_prompt_show(const char *, int) {}

void dosenv_prompt_erase() {}

void dosenv_prompt_return_above(int) {}
