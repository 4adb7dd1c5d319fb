// SPDX-License-Identifier: ISC
#include "dosenv_terminfo.h"

// Last: it defines many short macros.
#include <term.h>

namespace {

// Loads a terminfo description and expands its string capabilities into a caller's buffer through
// tputs; until a load succeeds, lookups give null and renders a length of 0.
bool tried = false;  // a description has been looked for
bool loaded = false; // and found: cur_term holds it

char *render_target = nullptr; // where render_char puts what tputs gives
std::size_t render_size = 0;
std::size_t render_used = 0;

int render_char(int c) {
    // One byte stays free for the terminator: with a size of 4, three characters are stored and
    // the rest dropped.
    if (render_used + 1 < render_size)
        render_target[render_used++] = static_cast<char>(c);
    return c;
}

std::size_t render(const char *sequence, char *out, std::size_t size) {
    if (size == 0)
        return 0;
    out[0] = '\0';
    if (sequence == nullptr)
        return 0;
    render_target = out;
    render_size = size;
    render_used = 0;
    // tputs hands its callback only the character, so the buffer goes through the statics and two
    // renders must not overlap.
    tputs(sequence, 1, render_char);
    out[render_used] = '\0';
    return render_used;
}

} // namespace

bool dosenv_terminfo_load(int fd, bool again) {
    if (!tried || again) {
        // Strings looked up earlier belong to this description and must not be used after a
        // reload.
        if (loaded)
            del_curterm(cur_term);
        tried = true;
        int error = 0;
        loaded = setupterm(nullptr, fd, &error) == 0;
    }
    return loaded;
}

const char *dosenv_terminfo_string(const char *name) {
    if (!loaded)
        return nullptr;
    const char *s = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability, null for one the terminal lacks.
    if (s == nullptr || s == reinterpret_cast<const char *>(-1) || *s == '\0')
        return nullptr;
    return s;
}

bool dosenv_terminfo_controllable() {
    return dosenv_terminfo_string("clear") != nullptr;
}

std::size_t dosenv_terminfo_render(const char *name, char *out, std::size_t size) {
    return render(dosenv_terminfo_string(name), out, size);
}

std::size_t dosenv_terminfo_render_with(const char *name, int parameter, char *out,
                                        std::size_t size) {
    const char *s = dosenv_terminfo_string(name);
    return render(s != nullptr ? tiparm(s, parameter) : nullptr, out, size);
}
