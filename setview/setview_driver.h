// SPDX-License-Identifier: ISC
// SETVIEW's main program: SETVIEW [ <INIFile> ] [ -info ] [ -json ]
//
// Without a file name it shows the installation that it belongs to (the
// network installation or the single-user one in the program's directory,
// the network user's file from the current directory or along BRUSER);
// with one it shows that file alone. -info adds the user section. -json
// writes the same settings as one JSON document in place of the report.
//
// Exit status: 0, or -1 (seen as 255) when the program directory cannot be
// taken from the program's path, the files cannot be opened, closing them
// fails, or the report (or the document) cannot be written to standard
// output (standard output closed at start included).
#pragma once

// Reads the command line into the run's settings; always 0.
int ParseArgs(int argc, char **argv);

// The usage text (6 messages).
void ShowUsage();

// The whole run; its exit status.
int SetviewMain(int argc, char **argv);
