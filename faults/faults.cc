// SPDX-License-Identifier: ISC
// FAULTS' run from start to exit and its pager.
#include "faults.h"

#include "codepage_text.h"
#include "dosenv_console.h"
#include "dosenv_descriptors.h"
#include "dosenv_files.h"
#include "dosenv_options.h"
#include "dosenv_output.h"
#include "dosenv_program_path.h"
#include "dosenv_reason.h"
#include "dosenv_screen_rows.h"
#include "dosenv_shown_name.h"
#include "key.h"
#include "str.h"

#include <cstdlib>
#include <cstring>

char press_any_key[TEXT_FIELD_SIZE];
char cannot_open_file[TEXT_FIELD_SIZE];
char file_number[TEXT_FIELD_SIZE];
char file_name[TEXT_FIELD_SIZE];
char errors_occured[TEXT_FIELD_SIZE];

char directory[DIRECTORY_SIZE];
int16_t directory_whole = 1;
std::size_t program_path_length = 0;
char infilename[TEXT_FIELD_SIZE];
const char *report_path = "";
std::FILE *infile = nullptr;
int16_t linenum = 0;
int16_t is_slide_show = 0;
int16_t mouse_on = 0;
MouseRect mouse_ext = {0, 0, 79, 20};

namespace {

[[noreturn]] void exit_program(int status) {
    std::exit(status);
}

FaultsExitRoutine exit_routine = exit_program; // how faults_exit ends the run

} // namespace

void faults_set_exit(FaultsExitRoutine routine) {
    exit_routine = routine != nullptr ? routine : exit_program;
}

void faults_exit(int status) {
    exit_routine(status);
    // A routine that came back ends the program all the same.
    exit_program(status);
}

namespace {

constexpr int LINE_READ_SIZE = 180; // one read takes at most 179 characters

char program_path[PROGRAM_PATH_SIZE]; // the program's own path, split by pull_out_exename
char exename[EXENAME_SIZE];           // the program's name without extension

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What `faults --help` prints before the line that says where the manual
// page is.
const char HELP[] = "Usage: faults REPORT [MODE]\n"
                    "       faults --version\n"
                    "       faults --help\n"
                    "Page an error report, waiting for a key or a click between pages.\n"
                    "\n"
                    "  REPORT     the error report to show\n"
                    "  MODE       1 (or a word that begins with 1): a heading and single-spaced\n"
                    "             lines; anything else, or none: the slide-show mode\n"
                    "  --version  show the version and end\n"
                    "  --help     show this text and end\n";

// The run's exit status once everything shown has reached standard output:
// a report that could not be written is a failure, said on standard error.
int finish(int status) {
    return dosenv_output_finish("faults") ? status : FAULTS_EXIT_CANNOT_WRITE;
}

} // namespace

bool pull_out_exename(char *src, char *name, std::size_t name_size, char *dir,
                      std::size_t dir_size) {
    // The whole path: on Linux a blank belongs to it.
    int pos = static_cast<int>(std::strlen(src)) - 1;
    while (pos >= 0 && src[pos] != '\\' && src[pos] != '/') {
        if (src[pos] == '.')
            src[pos] = '\0';
        --pos;
    }
    str_cpy_bounded(name, name_size, src + pos + 1);
    const char *whole = ".";
    if (pos >= 0) {
        src[pos] = '\0';
        whole = src;
    }
    if (std::strlen(whole) >= dir_size) {
        str_cpy_bounded(dir, dir_size, "");
        return false;
    }
    str_cpy_bounded(dir, dir_size, whole);
    return true;
}

int scan_heading(const char *text, int16_t *number, char *word, std::size_t word_size) {
    const char *p = text;
    while (is_blank(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return 0;
    uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    if (negative)
        value = static_cast<uint16_t>(0u - value);
    *number = static_cast<int16_t>(value);
    while (is_blank(*p))
        ++p;
    if (*p == '\0')
        return 1;
    std::size_t n = 0;
    for (; *p != '\0' && !is_blank(*p); ++p)
        if (n + 1 < word_size)
            word[n++] = *p;
    word[n] = '\0';
    return 2;
}

int openfiles() {
    // A directory is no report.
    int reason = 0;
    infile = dosenv_open_read_stream(report_path, &reason);
    if (infile == nullptr) {
        std::printf("%s %s", cp_shown(cannot_open_file), dosenv_shown_name(infilename, stdout));
        dosenv_output_note();
        // At a terminal, the report's whole name and why it did not open.
        dosenv_reason_begin_file("faults", report_path);
        dosenv_reason_add_error(reason);
        dosenv_reason_tell(true);
        return 0;
    }
    return 1;
}

namespace {

// A piece of the report as read: a line, or 179 characters of a longer one.
struct Piece {
    char text[200];
    bool cr_before_lf; // it ends in the CR of a CR LF whose LF begins the next piece
};

// File heading lines never end a page: they are read ahead, up to the
// ordinary line that they go with, so that a page can end before them.
constexpr int UNIT_PIECES = 64;
Piece unit[UNIT_PIECES];   // the pieces to show next
bool report_ended = false; // the last read found the end, or failed

// At a terminal, the current page as the terminal shows it: its rows are
// counted, so that the page ends before a row of it would scroll away
// unseen on a screen smaller than the DOS screen, or under lines that wrap.
bool rows_counted = false;
DosenvScreenRows page_rows;

// Room for a file heading line as shown: its three texts (each
// growing at most SCREEN_TEXT_BYTES_PER_BYTE times) and the number.
constexpr std::size_t HEADING_SHOWN_SIZE = 3 * TEXT_FIELD_SIZE * SCREEN_TEXT_BYTES_PER_BYTE + 32;
char heading_shown[HEADING_SHOWN_SIZE];

bool is_heading(const char *text) {
    return text[0] == '-' && text[1] == '>';
}

// Whether the piece just read ends in the CR of a CR LF that the next piece
// finishes (a line longer than one read, cut between the two).
bool cr_before_lf(const char *text) {
    std::size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\r')
        return false;
    int next = std::getc(infile);
    if (next == EOF)
        return false;
    std::ungetc(next, infile);
    return next == '\n';
}

// Reads the pieces to show next: file heading lines up to the ordinary line
// that ends them, that one included, as many as the unit holds. Their
// count; 0 once the report has ended or a read has failed.
int read_unit() {
    int count = 0;
    while (count < UNIT_PIECES && !report_ended && !std::feof(infile)) {
        Piece &piece = unit[count];
        if (std::fgets(piece.text, LINE_READ_SIZE, infile) == nullptr) {
            report_ended = true;
            break;
        }
        piece.cr_before_lf = cr_before_lf(piece.text);
        ++count;
        if (!is_heading(piece.text))
            break;
    }
    return count;
}

void append(char *to, std::size_t size, const char *text) {
    std::size_t used = std::strlen(to);
    std::size_t n = strnlen(text, size - 1 - used);
    std::memcpy(to + used, text, n);
    to[used + n] = '\0';
}

// A file heading line as shown: the labels, the number in two columns, the
// word. What the line does not hold is shown as 0 and no word.
const char *shown_heading(const char *text) {
    int16_t number = 0;
    char temp[TEXT_FIELD_SIZE] = "";
    scan_heading(text + 2, &number, temp, sizeof temp);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%2d      ", number);
    heading_shown[0] = '\0';
    append(heading_shown, sizeof heading_shown, cp_shown(file_number));
    append(heading_shown, sizeof heading_shown, " ");
    append(heading_shown, sizeof heading_shown, digits);
    append(heading_shown, sizeof heading_shown, cp_shown(file_name));
    append(heading_shown, sizeof heading_shown, " ");
    // The word as it is: a percent sign in it is no conversion.
    append(heading_shown, sizeof heading_shown, cp_shown(temp));
    append(heading_shown, sizeof heading_shown, "\n");
    return heading_shown;
}

// Where a piece's text goes: to standard output (and the page's rows), or
// only into rows, to see whether it would fit.
using Put = void (*)(const char *text, DosenvScreenRows *rows);

void print(const char *text, DosenvScreenRows *rows) {
    std::fputs(text, stdout);
    if (rows != nullptr)
        dosenv_screen_rows_add_text(rows, text);
}

void count(const char *text, DosenvScreenRows *rows) {
    dosenv_screen_rows_add_text(rows, text);
}

void show(const char *text) {
    print(text, rows_counted ? &page_rows : nullptr);
}

// The piece as shown, through put; true for a file heading line.
bool put_piece(const Piece &piece, Put put, DosenvScreenRows *rows) {
    if (is_heading(piece.text)) {
        put(shown_heading(piece.text), rows);
        return true;
    }
    put(cp_shown_line(piece.text, piece.cr_before_lf), rows);
    if (is_slide_show)
        put("\n", rows);
    return false;
}

void put_prompt(Put put, DosenvScreenRows *rows) {
    put("\n", rows);
    put(cp_shown(press_any_key), rows);
}

// Whether the pieces from first up to end, and the prompt after them, would
// leave every row of the page with text on the screen.
bool fits(int first, int end) {
    DosenvScreenRows after = page_rows;
    for (int i = first; i < end; ++i)
        put_piece(unit[i], count, &after);
    put_prompt(count, &after);
    return dosenv_screen_rows_fit(&after);
}

// A cleared screen and its first blank row; the terminal's size is taken
// anew for each page.
void start_page() {
    dosenv_console_clear_screen();
    if (rows_counted)
        dosenv_screen_rows_start(&page_rows, dosenv_screen_size(DOSENV_STANDARD_OUTPUT), 0);
    show("\n");
}

// The end of a page: the prompt, the wait and the next page; false when the
// reader stopped the showing there (the screen then only cleared).
bool end_page() {
    linenum = 0;
    put_prompt(print, rows_counted ? &page_rows : nullptr);
    dosenv_output_note();
    if (wait_for_key_hit() == 0) {
        dosenv_console_clear_screen();
        return false;
    }
    start_page();
    return true;
}

} // namespace

bool display_errors() {
    int16_t error_expected = 0;
    report_ended = false;
    rows_counted = dosenv_is_terminal(DOSENV_STANDARD_OUTPUT);

    start_page();
    if (!is_slide_show) {
        show(cp_shown(errors_occured));
        show("\n\n");
    }
    for (;;) {
        int pieces = read_unit();
        if (pieces == 0)
            return true;
        for (int i = 0; i < pieces; ++i) {
            // The page ends early before file heading lines and their line
            // that would push a row of it off the screen; where those are
            // taller than a whole screen, before each piece that would.
            // Never on a page with nothing shown yet.
            if (rows_counted && dosenv_screen_rows_have_text(&page_rows) &&
                !fits(i, i == 0 ? pieces : i + 1) && !end_page())
                return false;
            error_expected = put_piece(unit[i], print, rows_counted ? &page_rows : nullptr);
            if (!error_expected && !is_slide_show)
                --linenum;
            dosenv_output_note();
            linenum = static_cast<int16_t>(linenum + 2);
            if (std::strlen(unit[i].text) > 81)
                ++linenum;
            if (linenum > 19 && !error_expected && !end_page())
                return false;
        }
    }
}

void sample_mouse(MousePoint *pt, uint16_t *b1, uint16_t *b2, uint16_t *b3) {
    uint16_t s = msm_status(pt);
    *b1 = s & 1;
    *b2 = s & 2;
    *b3 = s & 4;
}

int wait_for_key_hit() {
    std::fflush(stdout);
    dosenv_output_note();
    bool quit = false;
    bool stop = false;
    uint16_t button1 = 0, button2 = 0, button3 = 0;
    MousePoint pt;
    while (!quit) {
        if (key_pressed()) {
            quit = true;
            // q stops the showing, as in other pagers; every other key turns
            // the page.
            uint16_t key = key_get();
            stop = key == 'q' || key == 'Q';
        } else if (mouse_on) {
            sample_mouse(&pt, &button1, &button2, &button3);
            if (button1 || button2 || button3) {
                quit = true;
                // Held down: the wait ends once every button is up again.
                while (button1 || button2 || button3) {
                    if (!dosenv_console_wait_input(false, true))
                        break;
                    sample_mouse(&pt, &button1, &button2, &button3);
                }
            }
        }
        // Nothing yet: sleep until the terminal sends more. With no terminal
        // to wait on, the wait ends here.
        if (!quit && !dosenv_console_wait_input(true, mouse_on != 0))
            quit = true;
    }
    key_flush();
    // One key, one page: what came with it or behind it goes too, however
    // much (mouse reports, a paste larger than the terminal's buffer), for
    // a quarter of a second at most, so that a held key goes on paging.
    dosenv_console_drop_input();
    return stop ? 0 : 1;
}

int mouse_init(const MouseRect *maxrect) {
    if (msm_reset() == 0)
        return 0;
    msm_hide();
    msm_range(maxrect);
    msm_setpos(static_cast<int16_t>((maxrect->min_x + maxrect->max_x) / 2),
               static_cast<int16_t>((maxrect->min_y + maxrect->max_y) / 2));
    return 1;
}

int faults_main(int argc, char **argv) {
    // No file of ours may take the number of a closed standard descriptor.
    dosenv_open_standard_descriptors();
    // --version or --help alone, before the terminal is touched; with a mode
    // after it, it is a report's name as it always was.
    if (dosenv_answer_standard_option(argc, argv, "faults", HELP))
        return finish(0);
    // What goes to the screen is seen at once: a prompt before its wait.
    if (dosenv_is_terminal(DOSENV_STANDARD_OUTPUT))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Texts from the files are shown, never obeyed, at a terminal.
    cp_use(cp_output_mode());
    mouse_on = static_cast<int16_t>(mouse_init(&mouse_ext));
    const char *argv0 = argc > 0 ? argv[0] : nullptr;
    bool whole = dosenv_program_path(argv0, program_path, sizeof program_path);
    // A path too long to keep is its first element, as given.
    program_path_length = std::strlen(whole || argv0 == nullptr ? program_path : argv0);
    whole = pull_out_exename(program_path, exename, sizeof exename, directory, sizeof directory) &&
            whole;
    directory_whole = whole ? 1 : 0;
    if (argc < 2) {
        dosenv_console_restore();
        return 0;
    }
    is_slide_show = static_cast<int16_t>(argc == 2 || argv[2][0] != '1');
    report_path = argv[1];
    str_cpy_bounded(infilename, sizeof infilename, argv[1]);
    get_messages();
    if (openfiles()) {
        if (display_errors() && linenum > 0) {
            std::printf("\n%s", cp_shown(press_any_key));
            dosenv_output_note();
            wait_for_key_hit();
            dosenv_console_clear_screen();
        }
    }
    if (infile != nullptr) {
        std::fclose(infile);
        infile = nullptr;
    }
    int status = finish(0);
    dosenv_console_restore();
    return status;
}
