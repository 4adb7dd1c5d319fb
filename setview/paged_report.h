// SPDX-License-Identifier: ISC
// The paged report as a writer of the walk: for each failing call the
// driver's message with its code, for each record read the settings
// report's messages, and last the close with its code, all through
// PagedPrintf.
#pragma once

#include "installation_walk.h"

extern const WalkWriter PAGED_REPORT;
