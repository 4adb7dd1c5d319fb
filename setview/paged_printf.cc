// SPDX-License-Identifier: ISC
#include "paged_printf.h"

#include "dosenv_descriptors.h"
#include "dosenv_output.h"
#include "dosenv_print.h"
#include "dosenv_screen_rows.h"
#include "keystroke.h"
#include "wait_prompt.h"

#include <cstdarg>
#include <cstdio>

std::int16_t MessageCount = 0;

namespace {

// Far more than the longest message setview forms; a longer one (an
// unknown argument of any length) is written all the same and counted as
// filling the screen.
constexpr std::size_t MESSAGE_SIZE = 8192;
char Message[MESSAGE_SIZE]; // the message being written, at a terminal

bool Looked = false;        // whether standard output is a terminal is known
bool AtTerminal = false;    // it is: the page's rows are counted
bool ReportStopped = false; // the reader typed q: nothing more is written
DosenvScreenRows PageRows;  // the current page as the terminal shows it

bool OutputIsTerminal() {
    if (!Looked) {
        Looked = true;
        AtTerminal = dosenv_is_terminal(DOSENV_STANDARD_OUTPUT);
        if (AtTerminal)
            dosenv_screen_rows_start(&PageRows, dosenv_screen_size(DOSENV_STANDARD_OUTPUT), 0);
    }
    return AtTerminal;
}

// Whether the message, and the prompt below it when there is one, would
// leave every row of the page with text on the screen.
bool FitsOnThePage(const char *message) {
    DosenvScreenRows after = PageRows;
    dosenv_screen_rows_add_text(&after, message);
    if (WaitPromptAvailable())
        dosenv_screen_rows_add_text(&after, "\n-");
    return dosenv_screen_rows_fit(&after);
}

// The wait at the end of a page, before next (the next page's first
// message) is written; false when the reader stopped the report. The next
// page starts at the cursor, on a screen of the size it has now.
bool WaitAtThePageEnd(const char *next) {
    std::fflush(stdout);
    dosenv_output_note();
    bool prompt = WaitPromptAvailable();
    if (prompt)
        ShowWaitPrompt(PageRows.size.columns);
    bool stop = WaitForKeystroke() == Keystroke::Stop;
    int column = PageRows.column;
    DosenvScreenSize size = dosenv_screen_size(DOSENV_STANDARD_OUTPUT);
    if (prompt) {
        EraseWaitPrompt();
        // Back to where the report left the cursor. A row that the report
        // filled exactly leaves the cursor past its end, which no move can
        // give back: a message that does not start a row of its own starts
        // on the erased row instead, where it would have wrapped to.
        if (stop || (column >= PageRows.size.columns && next[0] != '\n')) {
            column = 0;
        } else {
            int last =
                (size.columns < PageRows.size.columns ? size.columns : PageRows.size.columns) - 1;
            ReturnAboveWaitPrompt(column < last ? column : last);
        }
    }
    dosenv_screen_rows_start(&PageRows, size, column);
    return !stop;
}

} // namespace

int PagedPrintf(const char *format, ...) {
    if (ReportStopped)
        return 0;
    ++MessageCount;
    va_list values;
    va_start(values, format);
    int written = 0;
    if (!OutputIsTerminal()) {
        if (MessageCount == 24) {
            // Nobody sees the page: no wait, only the count begins again.
            std::fflush(stdout);
            dosenv_output_note();
            MessageCount = 0;
        }
        written = dosenv_vprintf(stdout, format, values);
    } else {
        va_list again;
        va_copy(again, values);
        int length = std::vsnprintf(Message, sizeof Message, format, values);
        bool whole = length >= 0 && static_cast<std::size_t>(length) < sizeof Message;
        bool fits = whole && FitsOnThePage(Message);
        if (MessageCount == 24 || (!fits && dosenv_screen_rows_have_text(&PageRows))) {
            MessageCount = 0;
            if (!WaitAtThePageEnd(whole ? Message : "")) {
                ReportStopped = true;
                va_end(again);
                va_end(values);
                return 0;
            }
        }
        if (whole) {
            written = static_cast<int>(
                dosenv_print_bytes(stdout, Message, static_cast<std::size_t>(length)));
            dosenv_screen_rows_add(&PageRows, Message, static_cast<std::size_t>(length));
        } else {
            written = dosenv_vprintf(stdout, format, again);
            dosenv_screen_rows_add_screenful(&PageRows);
        }
        va_end(again);
    }
    va_end(values);
    dosenv_output_note();
    return written;
}

void EndPagedReport() {
    if (OutputIsTerminal() && PageRows.column > 0) {
        dosenv_print(stdout, "\n");
        dosenv_output_note();
    }
}
