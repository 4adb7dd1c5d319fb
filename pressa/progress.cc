// SPDX-License-Identifier: ISC
#include "progress.h"

#include "dosenv_clock.h"
#include "dosenv_descriptors.h"
#include "dosenv_screen_rows.h"
#include "dosenv_signals.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr double FIRST_DRAW_AFTER = 1.0; // seconds: short runs stay silent
constexpr double REDRAW_EVERY = 0.25;
constexpr int MAX_LINE = 200; // characters of the longest line

bool enabled;                 // standard error is a terminal
const char *name;             // the program's name, first on the line
int64_t total;                // the input's size, or -1
double started;               // when the run began
double next_draw;             // when the line may be drawn again
std::atomic<int> drawn_width; // characters on the line now, 0 when none

// Lock-free, so that the erasing at a signal may read it.
static_assert(std::atomic<int>::is_always_lock_free);

// Formats a byte count with a binary unit, e.g. "1.50 GiB".
void format_bytes(char *out, std::size_t size, int64_t bytes) {
    static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    if (unit == 0)
        std::snprintf(out, size, "%lld B", static_cast<long long>(bytes));
    else
        std::snprintf(out, size, "%.2f %s", value, units[unit]);
}

// A line that cannot be drawn is no reason to stop the run.
void write_to_terminal(const char *bytes, std::size_t count) {
    dosenv_write_standard(DOSENV_STANDARD_ERROR, bytes, count);
}

// The widest line that never wraps: one column short of the terminal's
// width, since some terminals wrap as soon as the last column is written.
int usable_width() {
    int columns = dosenv_screen_size(DOSENV_STANDARD_ERROR).columns;
    return columns > 1 ? columns - 1 : 1;
}

// Carriage return, the text cut to the line, then blanks over what a longer
// line left.
void write_line(const char *text, int length) {
    int width = usable_width();
    if (length > width)
        length = width;
    int pad = drawn_width > length ? drawn_width - length : 0;
    if (pad > width - length)
        pad = width - length;
    char line[MAX_LINE + 2];
    int n = std::snprintf(line, sizeof line, "\r%.*s%*s", length, text, pad, "");
    if (n > 0)
        write_to_terminal(line, static_cast<std::size_t>(n) < sizeof line
                                    ? static_cast<std::size_t>(n)
                                    : sizeof line - 1);
    drawn_width = length;
}

} // namespace

void progress_start(const char *program, int64_t total_bytes, bool shown) {
    enabled = shown && dosenv_is_terminal(DOSENV_STANDARD_ERROR);
    name = program;
    total = total_bytes;
    started = dosenv_clock_seconds();
    next_draw = started + FIRST_DRAW_AFTER;
    drawn_width = 0;
    // A signal that ends the run erases the line too.
    dosenv_signals_add_cleanup(progress_erase);
}

void progress_update(int64_t bytes_in, int64_t bytes_out) {
    if (!enabled)
        return;
    double now = dosenv_clock_seconds();
    if (now < next_draw)
        return;
    next_draw = now + REDRAW_EVERY;

    char done[32], of[48] = "", rate[32];
    format_bytes(done, sizeof done, bytes_in);
    if (total > 0) {
        char whole[32];
        format_bytes(whole, sizeof whole, total);
        std::snprintf(
            of, sizeof of, " of %s (%d%%)", whole,
            static_cast<int>(100.0 * static_cast<double>(bytes_in) / static_cast<double>(total)));
    }
    double seconds = now - started;
    format_bytes(rate, sizeof rate, static_cast<int64_t>(static_cast<double>(bytes_in) / seconds));
    double ratio =
        bytes_in > 0 ? static_cast<double>(bytes_out) / static_cast<double>(bytes_in) : 0;

    char text[MAX_LINE];
    int length =
        std::snprintf(text, sizeof text, "%s: %s%s, ratio %.3f, %s/s", name, done, of, ratio, rate);
    if (length < 0)
        return;
    if (length >= static_cast<int>(sizeof text))
        length = static_cast<int>(sizeof text) - 1;
    write_line(text, length);
}

void progress_end() {
    progress_erase();
}

void progress_erase() {
    // Only the layer's unbuffered write: this also runs from a signal handler.
    static const char blanks[] =
        "\r                                                                "
        "                                                                ";
    constexpr int BLANKS = static_cast<int>(sizeof blanks) - 2; // less "\r" and the NUL
    int left = drawn_width;
    if (!enabled || left <= 0)
        return;
    drawn_width = 0;
    write_to_terminal(blanks, 1);
    while (left > 0) {
        int n = left < BLANKS ? left : BLANKS;
        write_to_terminal(blanks + 1, static_cast<std::size_t>(n));
        left -= n;
    }
    write_to_terminal(blanks, 1);
}
