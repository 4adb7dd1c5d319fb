// SPDX-License-Identifier: ISC
// What `pressa --help` and `unpressa --help` print before the line that
// says where the manual page is: the synopsis, then a line for each operand
// and option.
#pragma once

extern const char PRESSA_HELP[];
extern const char UNPRESSA_HELP[];
