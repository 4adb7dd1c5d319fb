// SPDX-License-Identifier: ISC
#include "help_text.h"

// Holds the usage texts of the two programs. The header's extern declarations must come first: a
// const array at namespace scope is otherwise local to its file in C++, and users of the header
// would not link.
const char PRESSA_HELP[] =
    "Usage: pressa INPUT OUTPUT\n"
    "       pressa --version\n"
    "       pressa --help\n"
    "Compress INPUT into OUTPUT, a stream of 9- to 12-bit LZW codes.\n"
    "\n"
    "  INPUT      the file to compress (- for standard input)\n"
    "  OUTPUT     the file to write the stream into (- for standard output)\n"
    "  --version  show the version and end\n"
    "  --help     show this text and end\n";

// The descriptions start one column further right than above, since COMPRESSED has ten letters and
// --version nine.
const char UNPRESSA_HELP[] =
    "Usage: unpressa COMPRESSED OUTPUT\n"
    "       unpressa --version\n"
    "       unpressa --help\n"
    "Restore into OUTPUT the file that pressa compressed into COMPRESSED.\n"
    "\n"
    "  COMPRESSED  the stream that pressa wrote (- for standard input)\n"
    "  OUTPUT      the file to restore it into (- for standard output)\n"
    "  --version   show the version and end\n"
    "  --help      show this text and end\n";
