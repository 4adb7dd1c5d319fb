// SPDX-License-Identifier: ISC
// FAULTS' run from start to exit and its pager.
#include "faults.h"

#include "codepage_text.h"
#include "dosenv_descriptors.h"
#include "dosenv_options.h"
#include "dosenv_output.h"
#include "dosenv_program_path.h"
#include "dosenv_reason.h"
#include "key.h"
#include "str.h"
#include "terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

char press_any_key[TEXT_FIELD_SIZE];
char cannot_open_file[TEXT_FIELD_SIZE];
char file_number[TEXT_FIELD_SIZE];
char file_name[TEXT_FIELD_SIZE];
char errors_occured[TEXT_FIELD_SIZE];

char directory[DIRECTORY_SIZE];
int16_t directory_whole = 1;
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

char line[200];                  // the report line being shown
char program_path[PATH_MAX + 1]; // the program's own path, split by pull_out_exename
char exename[EXENAME_SIZE];      // the program's name without extension

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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
    infile = std::fopen(report_path, "rb");
    int reason = infile == nullptr ? errno : 0;
    struct stat info;
    if (infile != nullptr && (fstat(fileno(infile), &info) != 0 || S_ISDIR(info.st_mode))) {
        // A directory is no report, though Linux lets it be opened.
        std::fclose(infile);
        infile = nullptr;
        reason = EISDIR;
    }
    if (infile == nullptr) {
        std::printf("%s %s", cp_shown(cannot_open_file), infilename);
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

// Whether the piece just read ends in the CR of a CR LF that the next piece
// finishes (a line longer than one read, cut between the two).
bool cr_before_lf() {
    std::size_t length = std::strlen(line);
    if (length == 0 || line[length - 1] != '\r')
        return false;
    int next = std::getc(infile);
    if (next == EOF)
        return false;
    std::ungetc(next, infile);
    return next == '\n';
}

} // namespace

void display_errors() {
    int16_t error_expected = 0;
    int16_t number = 0;
    char temp[TEXT_FIELD_SIZE] = "";

    term_clear_screen();
    std::printf("\n");
    if (!is_slide_show)
        std::printf("%s\n\n", cp_shown(errors_occured));
    while (!std::feof(infile)) {
        if (std::fgets(line, LINE_READ_SIZE, infile) == nullptr)
            return;
        if (line[0] == '-' && line[1] == '>') {
            // What a heading line does not hold is shown as 0 and no word.
            number = 0;
            temp[0] = '\0';
            scan_heading(line + 2, &number, temp, sizeof temp);
            std::printf("%s ", cp_shown(file_number));
            std::printf("%2d      ", number);
            std::printf("%s ", cp_shown(file_name));
            std::fputs(cp_shown(temp), stdout);
            std::printf("\n");
            error_expected = 1;
        } else {
            std::fputs(cp_shown_line(line, cr_before_lf()), stdout);
            if (is_slide_show)
                std::printf("\n");
            else
                --linenum;
            error_expected = 0;
        }
        dosenv_output_note();
        linenum = static_cast<int16_t>(linenum + 2);
        if (std::strlen(line) > 81)
            ++linenum;
        if (linenum > 19 && !error_expected) {
            linenum = 0;
            std::printf("\n%s", cp_shown(press_any_key));
            dosenv_output_note();
            wait_for_key_hit();
            term_clear_screen();
            std::printf("\n");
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
    uint16_t button1 = 0, button2 = 0, button3 = 0;
    MousePoint pt;
    while (!quit) {
        if (key_pressed()) {
            quit = true;
        } else if (mouse_on) {
            sample_mouse(&pt, &button1, &button2, &button3);
            if (button1 || button2 || button3) {
                quit = true;
                // Held down: the wait ends once every button is up again.
                while (button1 || button2 || button3) {
                    if (!term_wait_input(false, true))
                        break;
                    sample_mouse(&pt, &button1, &button2, &button3);
                }
            }
        }
        // Nothing yet: sleep until the terminal sends more. With no terminal
        // to wait on, the wait ends here.
        if (!quit && !term_wait_input(true, mouse_on != 0))
            quit = true;
    }
    key_flush();
    // One key, one page: what came with it or behind it goes too, however
    // much (mouse reports, a paste larger than the terminal's buffer).
    term_drop_input();
    return 1;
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
    // --version alone, before the terminal is touched; with a mode after it,
    // it is a report's name as it always was.
    if (dosenv_answer_standard_option(argc, argv, "faults", nullptr))
        return finish(0);
    // What goes to the screen is seen at once: a prompt before its wait.
    if (isatty(1))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Texts from the files are shown, never obeyed, at a terminal.
    cp_use(cp_output_mode());
    mouse_on = static_cast<int16_t>(mouse_init(&mouse_ext));
    bool whole =
        dosenv_program_path(argc > 0 ? argv[0] : nullptr, program_path, sizeof program_path);
    whole = pull_out_exename(program_path, exename, sizeof exename, directory, sizeof directory) &&
            whole;
    directory_whole = whole ? 1 : 0;
    if (argc < 2) {
        term_restore();
        return 0;
    }
    is_slide_show = static_cast<int16_t>(argc == 2 || argv[2][0] != '1');
    report_path = argv[1];
    str_cpy_bounded(infilename, sizeof infilename, argv[1]);
    get_messages();
    if (openfiles()) {
        display_errors();
        if (linenum > 0) {
            std::printf("\n%s", cp_shown(press_any_key));
            dosenv_output_note();
            wait_for_key_hit();
            term_clear_screen();
        }
    }
    if (infile != nullptr) {
        std::fclose(infile);
        infile = nullptr;
    }
    int status = finish(0);
    term_restore();
    return status;
}
