// SPDX-License-Identifier: ISC
#include "unpressa_cli.h"

#include "command_line.h"
#include "dosenv_file_pair.h"
#include "dosenv_shown_name.h"
#include "help_text.h"
#include "unlzw.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr int EXIT_DAMAGED = 5;

UnlzwSink restored;                   // the restored file's bytes
std::int64_t restored_bytes;          // written to the output so far
bool created;                         // the output is made
bool create_failed;                   // the output could not be made
int write_error;                      // errno of a failed write or close
UnlzwResult stream_result = UNLZW_OK; // what the decoder made of the stream so far

enum class Outcome { Done, ReadFailed, WriteFailed, CreateFailed, Damaged };

// The output is made only when the first restored bytes are ready (or at
// the end, for an empty file): a stream that is damaged from its start, or
// not a stream at all, leaves every file as it was.
bool create_output() {
    if (!created)
        created = dosenv_pair_create_output();
    create_failed = !created;
    return created;
}

bool write_restored(void *, const unsigned char *bytes, std::size_t count) {
    if (!create_output())
        return false;
    if (!dosenv_pair_write(bytes, count)) {
        write_error = errno;
        return false;
    }
    restored_bytes += static_cast<std::int64_t>(count);
    return true;
}

// Decodes a block of the stream; stops the reading at the first damage or
// failed write.
bool restore_block(const unsigned char *block, std::size_t count) {
    stream_result = unlzw_feed(block, count, &restored);
    return stream_result == UNLZW_OK;
}

std::int64_t restored_so_far() {
    return restored_bytes;
}

Outcome restore_all() {
    if (!cli_read_input(restore_block, restored_so_far))
        return Outcome::ReadFailed;
    if (stream_result == UNLZW_OK)
        stream_result = unlzw_end(&restored);
    if (stream_result == UNLZW_WRITE_FAILED)
        return create_failed ? Outcome::CreateFailed : Outcome::WriteFailed;
    if (stream_result != UNLZW_OK)
        return Outcome::Damaged;
    return create_output() ? Outcome::Done : Outcome::CreateFailed;
}

} // namespace

int unpressa_main(int argc, char **argv) {
    int code = cli_start(argc, argv, "unpressa",
                         "Usage is:  UNPRESSA <compressed_file.ext> <output_file.ext>\n",
                         UNPRESSA_HELP, false);
    if (code != CLI_GO_ON)
        return code;

    unlzw_sink_open(&restored, write_restored, nullptr);
    unlzw_start();
    Outcome outcome = restore_all();
    if (outcome == Outcome::Done && !dosenv_pair_commit_output())
        return cli_commit_failed(dosenv_pair_error());
    if (outcome != Outcome::Done)
        dosenv_pair_abandon_output();

    switch (outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::ReadFailed:
        return cli_read_failed();
    case Outcome::WriteFailed:
        return cli_write_failed(write_error);
    case Outcome::CreateFailed:
        return cli_output_failed(dosenv_pair_error());
    case Outcome::Damaged:
        // What was restored before the damage is not the file: none of it
        // is left behind to be taken for one.
        std::fprintf(cli_messages(), "File <%s> is not a valid compressed stream: %s.\n",
                     dosenv_shown_name(cli_input_name(), cli_messages()),
                     unlzw_result_text(stream_result));
        return EXIT_DAMAGED;
    }
    return 0;
}
