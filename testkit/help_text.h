// SPDX-License-Identifier: ISC
// What the tests read from a program's --help: the line for each operand
// and option, and the last line, which says where the manual page is.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// The words that begin the help's lines for operands and options (lines
// that begin with two blanks), in their order.
std::vector<std::string> help_items(const std::string &help);

// The line that ends every program's --help, with its line end: the page
// in the build's man page directory; against the Windows build, the page
// beside the program that installed_at runs (testkit::install_program), as
// the Windows zip holds it.
std::string manual_page_line(const std::string &program, const std::string &installed_at = "");

} // namespace testkit
