// SPDX-License-Identifier: ISC
// FAULTS pages an error report in the pages of an 80x25 terminal:
//
//   faults REPORT [MODE]
//
// MODE starting with "1" selects the ordinary mode (a heading, lines single
// spaced); anything else, or none, the slide-show mode (every ordinary line
// followed by a blank row). Lines beginning with "->" name a file by number
// and word and are shown between labels from the message catalogue init.err,
// which lies in the program's own directory, or else in the system
// configuration directory (/etc/brimstar for the package). Between pages and
// at the end FAULTS waits for a key or a mouse click; q at a page's wait
// stops the showing.
//
// FAULTS waits only where someone sees the pages: when standard output is
// not a terminal, the whole report is written straight through. At a
// terminal a page also ends early where the screen, as it is now, could not
// show all of it.
//
// Exit status 0, also with no argument and when the report cannot be
// opened; 1 after a catalogue failure; 2 when what FAULTS showed could not
// be written to standard output (also when it was closed at start).
#pragma once

#include "dosenv_files.h"
#include "msmouse.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr std::size_t TEXT_FIELD_SIZE = 80; // up to 79 characters and the zero
constexpr std::size_t EXENAME_SIZE = 10;
constexpr std::size_t DIRECTORY_SIZE = DOSENV_PATH_SIZE;        // the program's directory, whole
constexpr std::size_t PROGRAM_PATH_SIZE = DOSENV_PATH_SIZE + 1; // the program's own path, whole

constexpr int FAULTS_EXIT_CATALOGUE = 1;    // the catalogue failed
constexpr int FAULTS_EXIT_CANNOT_WRITE = 2; // the output could not be written

// The display texts, from the catalogue.
extern char press_any_key[TEXT_FIELD_SIZE];    // message 39: the prompt at a page end
extern char cannot_open_file[TEXT_FIELD_SIZE]; // message 40: the report cannot be opened
extern char file_number[TEXT_FIELD_SIZE];      // message 41: before a file's number
extern char file_name[TEXT_FIELD_SIZE];        // message 42: before a file's name
extern char errors_occured[TEXT_FIELD_SIZE];   // message 52: heading in the ordinary mode

extern char directory[DIRECTORY_SIZE];   // the program's directory, where init.err is
extern int16_t directory_whole;          // 0: the program's path did not fit: no catalogue
extern std::size_t program_path_length;  // the program's path's length, also when it did not fit
extern char infilename[TEXT_FIELD_SIZE]; // the report's name as shown, cut to fit
extern const char *report_path;          // the report's name as given, opened whole
extern std::FILE *infile;                // the report while it is open
extern int16_t linenum;                  // rows counted on the current page
extern int16_t is_slide_show;            // 1: slide-show mode, 0: ordinary mode
extern int16_t mouse_on;                 // 1: a mouse answered at start
extern MouseRect mouse_ext;              // the mouse's limits: 0..79, 0..20

// The catalogue: the text of message num (what follows the first blank of
// the line after the num-th line end), valid until the next lookup. Its
// lines end in CR LF (the byte after a CR is taken for its LF); in a
// catalogue without any CR, in LF. On every failure it shows its message,
// waits for a key and ends FAULTS with exit status 1; it returns only with
// a found message. The catalogue is init.err in the whole program
// directory; a path that would not fit, or an init.err that is no regular
// file, counts as missing. A catalogue missing there is looked for in the
// system configuration directory (dosenv_config_directory); only one found in
// neither place is missing. Each call reads the catalogue for itself.
const char *get_string(int16_t num);
// Fills the five display texts, each cut at 79 characters, from one reading
// of the catalogue: where it is is decided once, and it is read once. The
// messages, failures and exit status are those of five lookups in a
// catalogue that does not change meanwhile.
void get_messages();

// Splits the program's path into its name without extension and its
// directory ("." when the path has no separator; "/" and "\" both
// separate). Changes src. The name is cut to fit; a directory that does not
// fit is not cut, which would name another directory: dir is then empty and
// the result false.
bool pull_out_exename(char *src, char *name, std::size_t name_size, char *dir,
                      std::size_t dir_size);

// Opens the report; 1 on success, 0 (after the message) on failure.
int openfiles();
// Shows the whole report, page by page. At a terminal a page also ends
// early, before a line that would push a row of the page off the screen
// before it was seen (the screen's size taken at each page). True when the
// report was shown to its end; false when the reader typed q at a page's
// wait (the screen is then cleared).
bool display_errors();
// Waits for a key, or a mouse click once every button is up again; then
// drops every waiting key and what came behind it. Returns 1, or 0 when
// the key was q or Q: the reader asks to stop.
int wait_for_key_hit();
int mouse_init(const MouseRect *maxrect);
void sample_mouse(MousePoint *pt, uint16_t *b1, uint16_t *b2, uint16_t *b3);

// Reads the number and the word of a file heading line as "%d%s" would:
// blanks, a sign and digits, then blanks and a run of non-blanks. The number
// wraps as a 16-bit int does, however many digits it has; the word is cut at
// word_size - 1 characters. Returns how many of the two it read; what it
// could not read it leaves unchanged.
int scan_heading(const char *text, int16_t *number, char *word, std::size_t word_size);

int faults_main(int argc, char **argv);

// How FAULTS ends from inside a call (a failed catalogue lookup):
// faults_exit hands the status to the exit routine, which from the start is
// the one that ends the program (exit()). A tool that drives FAULTS'
// routines itself, such as a fuzz target, may set one that hands control
// back to it instead (by longjmp); the routine must not return, since
// get_string returns only with a found message.
using FaultsExitRoutine = void (*)(int status);
void faults_set_exit(FaultsExitRoutine routine);
[[noreturn]] void faults_exit(int status);
