// SPDX-License-Identifier: ISC
#include "unpressa_cli.h"

#include "failure_reason.h"
#include "file_pair.h"
#include "progress.h"
#include "unlzw.h"
#include "version.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t INPUT_BUFFER_SIZE = 1 << 16;

UnlzwSink restored;                            // the restored file's bytes
unsigned char input_buffer[INPUT_BUFFER_SIZE]; // the block of stream being decoded
int64_t restored_bytes;                        // written to the output so far
int out_fd = -1;                               // the output, once created
bool create_failed;                            // the output could not be made
int read_error;                                // errno of a failed read
int write_error;                               // errno of a failed write or close

enum class Outcome { Done, ReadFailed, WriteFailed, CreateFailed, Damaged };

// The output is made only when the first restored bytes are ready (or at
// the end, for an empty file): a stream that is damaged from its start, or
// not a stream at all, leaves every file as it was.
bool create_output() {
    if (out_fd < 0)
        out_fd = output_create();
    create_failed = out_fd < 0;
    return !create_failed;
}

bool write_restored(void *, const unsigned char *bytes, std::size_t count) {
    if (!create_output())
        return false;
    if (!write_all(out_fd, bytes, count)) {
        write_error = errno;
        return false;
    }
    restored_bytes += static_cast<int64_t>(count);
    return true;
}

Outcome restore_all(int in_fd, UnlzwResult *damage) {
    int64_t taken = 0;
    for (;;) {
        ssize_t n = read(in_fd, input_buffer, sizeof input_buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read_error = errno;
            return Outcome::ReadFailed;
        }
        UnlzwResult result = n == 0
                                 ? unlzw_end(&restored)
                                 : unlzw_feed(input_buffer, static_cast<std::size_t>(n), &restored);
        if (result == UNLZW_WRITE_FAILED)
            return create_failed ? Outcome::CreateFailed : Outcome::WriteFailed;
        if (result != UNLZW_OK) {
            *damage = result;
            return Outcome::Damaged;
        }
        if (n == 0)
            return create_output() ? Outcome::Done : Outcome::CreateFailed;
        taken += n;
        progress_update(taken, restored_bytes);
    }
}

} // namespace

int unpressa_main(int argc, char **argv) {
    if (asks_for_version(argc, argv))
        return print_version("unpressa");
    if (argc < 3) {
        std::printf("Usage is:  UNPRESSA <compressed_file.ext> <output_file.ext>\n");
        return 1;
    }
    const char *in_name = argv[1];
    const char *out_name = argv[2];
    guard_run_against_signals();

    struct stat in_info;
    int in_fd = open_input_file(in_name, &in_info);
    if (in_fd < 0) {
        std::printf("Unable to open file <%s> for input.\n", in_name);
        tell_reason("unpressa", in_name, file_error());
        return 2;
    }
    if (!output_prepare(out_name, &in_info)) {
        std::printf("Unable to open file <%s> for output.\n", out_name);
        tell_reason("unpressa", out_name, file_error());
        close(in_fd);
        return 3;
    }

    unlzw_sink_open(&restored, write_restored, nullptr);
    unlzw_start();
    UnlzwResult damage = UNLZW_OK;
    progress_start("unpressa", S_ISREG(in_info.st_mode) ? in_info.st_size : -1);
    Outcome outcome = restore_all(in_fd, &damage);
    progress_end();
    close(in_fd);
    if (outcome == Outcome::Done && !output_commit()) {
        outcome = Outcome::WriteFailed;
        write_error = file_error();
    } else if (outcome != Outcome::Done) {
        output_abandon();
    }

    switch (outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::ReadFailed:
        std::printf("Unable to read file <%s>.\n", in_name);
        tell_reason("unpressa", in_name, read_error);
        return 4;
    case Outcome::WriteFailed:
        std::printf("Unable to write file <%s>.\n", out_name);
        tell_reason("unpressa", out_name, write_error);
        return 4;
    case Outcome::CreateFailed:
        std::printf("Unable to open file <%s> for output.\n", out_name);
        tell_reason("unpressa", out_name, file_error());
        return 3;
    case Outcome::Damaged:
        // What was restored before the damage is not the file: none of it
        // is left behind to be taken for one.
        std::printf("File <%s> is not a valid compressed stream: %s.\n", in_name,
                    unlzw_result_text(damage));
        return 5;
    }
    return 0;
}
