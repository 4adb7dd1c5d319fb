// SPDX-License-Identifier: ISC
// The message catalogue init.err: one message per line, numbered by
// position, each line a leading word, a blank and the text. The run reads
// it once, and all five display texts come from that one reading: a
// catalogue being replaced meanwhile cannot give a page the heading of one
// and the labels of the other.
#include "faults.h"

#include "dosenv_console.h"
#include "dosenv_environment.h"
#include "dosenv_reason.h"
#include "fil.h"
#include "str.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t CATALOGUE_SIZE = 3000; // a catalogue holds at most 2999 bytes

char init_err_path[DOSENV_PATH_SIZE]; // the catalogue's path
char bf[CATALOGUE_SIZE];              // the catalogue's content, as read
int data_end = 0;                     // where its data ends: at its first zero byte
char line_end = '\r';                 // what closes its lines (see read_catalogue)
char found[CATALOGUE_SIZE];           // the text of the message looked up last
char failure_text[100];               // the message of a failed lookup

// Where one lookup tried to open the catalogue, and why that failed, for
// the reason told at a terminal: beside the program, then in the
// configuration directory.
struct CatalogueTry {
    char path[DOSENV_PATH_SIZE]; // empty: no whole path could be formed
    int reason;                  // why it did not open (fil_open_failure)
    std::size_t too_long;        // the length of a path that could not be formed, or 0
};
CatalogueTry tries[2];
int tried = 0; // entries of tries in use

enum class Failure { not_found, too_big, no_message };

// A number of characters past a limit: "is N characters long, and faults
// takes at most LIMIT".
void add_too_long(std::size_t length, std::size_t limit) {
    dosenv_reason_add(" is ");
    dosenv_reason_add_number(static_cast<long>(length));
    dosenv_reason_add(" characters long, and faults takes at most ");
    dosenv_reason_add_number(static_cast<long>(limit));
}

// One place the catalogue was looked for, and why it was not opened there.
// A path too long to form is not shown (thousands of characters), but told
// by its length: the catalogue's own, or the program's path that gave no
// directory to look in.
void add_try(const CatalogueTry &attempt) {
    if (attempt.path[0] != '\0') {
        dosenv_reason_add_name(attempt.path);
        dosenv_reason_add(": ");
        dosenv_reason_add_error(attempt.reason);
    } else if (attempt.too_long > 0) {
        dosenv_reason_add("init.err beside the program: the name");
        add_too_long(attempt.too_long, sizeof init_err_path - 1);
    } else {
        dosenv_reason_add("init.err beside the program: the program's path");
        add_too_long(program_path_length, PROGRAM_PATH_SIZE - 1);
    }
}

// At a terminal, the catalogue's path and why it failed, on standard error.
void tell_why(Failure failure, int16_t num) {
    if (!dosenv_reason_wanted())
        return;
    dosenv_reason_begin("faults");
    if (failure == Failure::not_found) {
        for (int i = 0; i < tried; ++i) {
            if (i > 0)
                dosenv_reason_add("; ");
            add_try(tries[i]);
        }
    } else {
        dosenv_reason_add_name(init_err_path);
        if (failure == Failure::too_big) {
            dosenv_reason_add(": 3000 bytes or more, where a catalogue holds at most 2999");
        } else {
            dosenv_reason_add(": no message ");
            dosenv_reason_add_number(num);
            dosenv_reason_add(" in it");
        }
    }
    dosenv_reason_tell(false);
}

// Shows why the lookup failed, waits for one key (the mouse does not count)
// and ends FAULTS.
[[noreturn]] void fail(Failure failure, int16_t num) {
    std::printf("%s\n", failure_text);
    tell_why(failure, num);
    dosenv_console_read_key();
    if (infile != nullptr) {
        std::fclose(infile);
        infile = nullptr;
    }
    dosenv_console_restore();
    faults_exit(FAULTS_EXIT_CATALOGUE);
}

// Opens init.err in the directory (none: the path could not be kept), as a
// file and whole: never by a cut path, which would name a catalogue
// somewhere else.
int16_t open_catalogue_in(const char *where) {
    CatalogueTry &attempt = tries[tried++];
    attempt.path[0] = '\0';
    attempt.reason = ENAMETOOLONG;
    attempt.too_long = 0;
    if (where == nullptr)
        return FIL_PATH_NOT_FOUND;
    int n = std::snprintf(init_err_path, sizeof init_err_path, "%s/init.err", where);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof init_err_path) {
        attempt.too_long = n < 0 ? 0 : static_cast<std::size_t>(n);
        return FIL_PATH_NOT_FOUND;
    }
    str_cpy_bounded(attempt.path, sizeof attempt.path, init_err_path);
    int16_t handle = fil_open(init_err_path, FIL_READ_DENY_NONE);
    attempt.reason = handle < 0 ? fil_open_failure() : 0;
    return handle;
}

// The catalogue in the program's directory; when it cannot be opened there
// (a program path too long to keep counts so too), the one in the system
// configuration directory.
int16_t open_catalogue() {
    tried = 0;
    int16_t handle = open_catalogue_in(directory_whole ? directory : nullptr);
    if (handle < 0)
        handle = open_catalogue_in(dosenv_config_directory());
    return handle;
}

// Reads the catalogue: decides where it is, opens it, reads it whole and
// closes it. A catalogue with no carriage return at all (saved with LF line
// ends, as Linux editors write it) has its lines closed by its line feeds;
// any carriage return in it and its lines are closed by carriage returns,
// each taking the byte after it for its line feed, as they always were.
void read_catalogue() {
    int16_t handle = open_catalogue();
    if (handle < 0) {
        str_cpy(failure_text, "(A0001) Cannot read message. 'init.err' not found\n\r");
        fail(Failure::not_found, 0);
    }
    int16_t length = fil_read(handle, bf, CATALOGUE_SIZE);
    fil_close(handle);
    if (length == static_cast<int16_t>(CATALOGUE_SIZE)) {
        str_cpy(failure_text, "(A0002) Cannot read error message. Init.err too big\n\r");
        fail(Failure::too_big, 0);
    }
    if (length < 0)
        length = 0;
    bf[length] = '\0';
    // A zero byte in the file ends the data there.
    data_end = str_len(bf);
    line_end = std::memchr(bf, '\r', static_cast<std::size_t>(data_end)) != nullptr ? '\r' : '\n';
}

// The text of message num in the catalogue as read: what follows the first
// blank of the line after the num-th line end.
const char *look_up(int16_t num) {
    // A CR's line feed is the byte after it, never examined; an LF is the
    // whole line end.
    int line_end_length = line_end == '\r' ? 2 : 1;
    int counted = 0;
    int start = 0;
    for (int pos = 0; pos < data_end && counted < num; ++pos) {
        if (bf[pos] == line_end) {
            ++counted;
            start = pos + line_end_length;
        }
    }
    if (counted < num) {
        std::snprintf(failure_text, sizeof failure_text,
                      "(A0003) Cannot find message (%d) in Init.err\n\r", num);
        fail(Failure::no_message, num);
    }
    found[0] = '\0';
    int stop = start;
    while (stop < data_end && bf[stop] != line_end)
        ++stop;
    for (int pos = start; pos < stop; ++pos) {
        if (bf[pos] == ' ') {
            std::memcpy(found, bf + pos + 1, static_cast<std::size_t>(stop - pos - 1));
            found[stop - pos - 1] = '\0';
            break;
        }
    }
    return found;
}

} // namespace

const char *get_string(int16_t num) {
    read_catalogue();
    return look_up(num);
}

void get_messages() {
    read_catalogue(); // once, for the five
    str_cpy_bounded(press_any_key, sizeof press_any_key, look_up(39));
    str_cpy_bounded(cannot_open_file, sizeof cannot_open_file, look_up(40));
    str_cpy_bounded(file_number, sizeof file_number, look_up(41));
    str_cpy_bounded(file_name, sizeof file_name, look_up(42));
    str_cpy_bounded(errors_occured, sizeof errors_occured, look_up(52));
}
