// SPDX-License-Identifier: ISC
// FAULTS' run from start to exit and its pager.
#include "faults.h"

#include "codepage_text.h"
#include "key.h"
#include "str.h"
#include "terminal.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

char press_any_key[TEXT_FIELD_SIZE];
char cannot_open_file[TEXT_FIELD_SIZE];
char file_number[TEXT_FIELD_SIZE];
char file_name[TEXT_FIELD_SIZE];
char errors_occured[TEXT_FIELD_SIZE];

char directory[TEXT_FIELD_SIZE];
char infilename[TEXT_FIELD_SIZE];
const char *report_path = "";
std::FILE *infile = nullptr;
int16_t linenum = 0;
int16_t is_slide_show = 0;
int16_t mouse_on = 0;
MouseRect mouse_ext = {0, 0, 79, 20};

namespace {

constexpr int LINE_READ_SIZE = 180; // one read takes at most 179 characters

char line[200];                  // the report line being shown
char program_path[PATH_MAX + 1]; // the program's own path, split by pull_out_exename
char exename[EXENAME_SIZE];      // the program's name without extension

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_executable_file(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

} // namespace

void find_program_path(const char *argv0, char *path, std::size_t size) {
    str_cpy_bounded(path, size, argv0);
    const char *dirs = std::getenv("PATH");
    if (std::strchr(argv0, '/') != nullptr || argv0[0] == '\0' || dirs == nullptr)
        return;
    char candidate[PATH_MAX + 1];
    while (true) {
        const char *colon = std::strchr(dirs, ':');
        std::size_t n =
            colon != nullptr ? static_cast<std::size_t>(colon - dirs) : std::strlen(dirs);
        // An empty element of PATH is the current directory.
        int written = n == 0 ? std::snprintf(candidate, sizeof candidate, "./%s", argv0)
                             : std::snprintf(candidate, sizeof candidate, "%.*s/%s",
                                             static_cast<int>(n), dirs, argv0);
        if (written > 0 && static_cast<std::size_t>(written) < sizeof candidate &&
            is_executable_file(candidate)) {
            str_cpy_bounded(path, size, candidate);
            return;
        }
        if (colon == nullptr)
            return;
        dirs = colon + 1;
    }
}

void pull_out_exename(char *src, char *name, std::size_t name_size, char *dir,
                      std::size_t dir_size) {
    // The whole path: on Linux a blank belongs to it.
    int pos = static_cast<int>(std::strlen(src)) - 1;
    while (pos >= 0 && src[pos] != '\\' && src[pos] != '/') {
        if (src[pos] == '.')
            src[pos] = '\0';
        --pos;
    }
    str_cpy_bounded(name, name_size, src + pos + 1);
    if (pos < 0) {
        str_cpy_bounded(dir, dir_size, ".");
    } else {
        src[pos] = '\0';
        str_cpy_bounded(dir, dir_size, src);
    }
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
    struct stat info;
    if (infile != nullptr && (fstat(fileno(infile), &info) != 0 || S_ISDIR(info.st_mode))) {
        // A directory is no report, though Linux lets it be opened.
        std::fclose(infile);
        infile = nullptr;
    }
    if (infile == nullptr) {
        std::printf("%s %s", cp_shown(cannot_open_file), infilename);
        return 0;
    }
    return 1;
}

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
            std::printf("%s", cp_shown(line));
            if (is_slide_show)
                std::printf("\n");
            else
                --linenum;
            error_expected = 0;
        }
        linenum = static_cast<int16_t>(linenum + 2);
        if (std::strlen(line) > 81)
            ++linenum;
        if (linenum > 19 && !error_expected) {
            linenum = 0;
            std::printf("\n%s", cp_shown(press_any_key));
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
    // What goes to the screen is seen at once: a prompt before its wait.
    if (isatty(1))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Code page 437 texts are shown in the terminal's UTF-8, if it has it.
    cp_convert(cp_output_takes_utf8());
    mouse_on = static_cast<int16_t>(mouse_init(&mouse_ext));
    find_program_path(argc > 0 && argv[0] != nullptr ? argv[0] : "", program_path,
                      sizeof program_path);
    pull_out_exename(program_path, exename, sizeof exename, directory, sizeof directory);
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
            wait_for_key_hit();
            term_clear_screen();
        }
    }
    if (infile != nullptr) {
        std::fclose(infile);
        infile = nullptr;
    }
    std::fflush(stdout);
    term_restore();
    return 0;
}
