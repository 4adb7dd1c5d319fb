// SPDX-License-Identifier: ISC
#include "wait_prompt.h"

#include "dosenv_prompt.h"

namespace {

// Plain ASCII, a column for each character, so that cutting it to a number of characters also
// limits its width.
const char PROMPT[] = "-- more: any key, q to stop --";

} // namespace

bool WaitPromptAvailable() {
    return dosenv_prompt_available();
}

void ShowWaitPrompt(int columns) {
    dosenv_prompt_show(PROMPT, columns);
}

void EraseWaitPrompt() {
    dosenv_prompt_erase();
}

void ReturnAboveWaitPrompt(int column) {
    dosenv_prompt_return_above(column);
}
