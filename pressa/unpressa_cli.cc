// SPDX-License-Identifier: ISC
#include "unpressa_cli.h"

#include "file_pair.h"
#include "progress.h"
#include "unlzw.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t INPUT_BUFFER_SIZE = 1 << 16;

UnlzwSink restored;                            // the restored file's bytes
unsigned char input_buffer[INPUT_BUFFER_SIZE]; // the block of stream being decoded
int64_t restored_bytes;                        // written to the output so far

bool write_to_fd(void *context, const unsigned char *bytes, std::size_t count) {
    if (!write_all(*static_cast<int *>(context), bytes, count))
        return false;
    restored_bytes += static_cast<int64_t>(count);
    return true;
}

enum class Outcome { Done, ReadFailed, WriteFailed, Damaged };

Outcome restore_all(int in_fd, UnlzwResult *damage) {
    int64_t taken = 0;
    for (;;) {
        ssize_t n = read(in_fd, input_buffer, sizeof input_buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Outcome::ReadFailed;
        UnlzwResult result = n == 0
                                 ? unlzw_end(&restored)
                                 : unlzw_feed(input_buffer, static_cast<std::size_t>(n), &restored);
        if (result == UNLZW_WRITE_FAILED)
            return Outcome::WriteFailed;
        if (result != UNLZW_OK) {
            *damage = result;
            return Outcome::Damaged;
        }
        if (n == 0)
            return Outcome::Done;
        taken += n;
        progress_update(taken, restored_bytes);
    }
}

} // namespace

int unpressa_main(int argc, char **argv) {
    if (argc < 3) {
        std::printf("Usage is:  UNPRESSA <compressed_file.ext> <output_file.ext>\n");
        return 1;
    }
    const char *in_name = argv[1];
    const char *out_name = argv[2];

    struct stat in_info;
    int in_fd = open_input_file(in_name, &in_info);
    if (in_fd < 0) {
        std::printf("Unable to open file <%s> for input.\n", in_name);
        return 2;
    }
    int out_fd = open_output_file(out_name, &in_info);
    if (out_fd < 0) {
        std::printf("Unable to open file <%s> for output.\n", out_name);
        close(in_fd);
        return 3;
    }

    unlzw_sink_open(&restored, write_to_fd, &out_fd);
    unlzw_start();
    UnlzwResult damage = UNLZW_OK;
    progress_start("unpressa", S_ISREG(in_info.st_mode) ? in_info.st_size : -1);
    Outcome outcome = restore_all(in_fd, &damage);
    progress_end();
    close(in_fd);

    struct stat out_info;
    bool regular = fstat(out_fd, &out_info) == 0 && S_ISREG(out_info.st_mode);
    if (close(out_fd) != 0 && outcome == Outcome::Done)
        outcome = Outcome::WriteFailed;

    switch (outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::ReadFailed:
        std::printf("Unable to read file <%s>.\n", in_name);
        return 4;
    case Outcome::WriteFailed:
        std::printf("Unable to write file <%s>.\n", out_name);
        return 4;
    case Outcome::Damaged:
        // What was restored before the damage is not the file: do not leave
        // it behind to be taken for one.
        if (regular)
            unlink(out_name);
        std::printf("File <%s> is not a valid compressed stream: %s.\n", in_name,
                    unlzw_result_text(damage));
        return 5;
    }
    return 0;
}
