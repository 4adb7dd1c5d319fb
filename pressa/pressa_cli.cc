// SPDX-License-Identifier: ISC
#include "pressa_cli.h"

#include "failure_reason.h"
#include "file_pair.h"
#include "lzw.h"
#include "out_stream.h"
#include "progress.h"
#include "version.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs one compression from command line to exit code. The input is opened before the output,
// blocks read into a static buffer pass through the encoder into a static output stream, and the
// result is committed only after the last flush succeeds. A read error is kept in read_error and a
// write error in the stream, so the calls made before the message cannot change the reason told.
constexpr std::size_t INPUT_BUFFER_SIZE = 1 << 16;

OutStream output;                              // the compressed file
unsigned char input_buffer[INPUT_BUFFER_SIZE]; // the block of input being coded
int read_error;                                // errno of a failed read

// Hands every input byte to the encoder; false on a read error. Stops early
// once a write has failed: nothing more can reach the output.
bool compress_all(int in_fd) {
    int64_t taken = 0;
    for (;;) {
        ssize_t n = read(in_fd, input_buffer, sizeof input_buffer);
        // A signal that interrupts the read before any byte arrives is not an error; the read is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read_error = errno;
            return false;
        }
        if (n == 0)
            return true;
        lzw_put_block(input_buffer, static_cast<std::size_t>(n), &output);
        if (output.failed)
            return true;
        taken += n;
        // Bytes still in the buffer count as output, so the figure grows between flushes too.
        progress_update(taken, output.written + static_cast<int64_t>(output.used));
    }
}

} // namespace

int pressa_main(int argc, char **argv) {
    if (asks_for_version(argc, argv))
        return print_version("pressa");
    if (argc < 3) {
        std::printf("Usage is:  PRESSA <input_file.ext> <compressed_file.ext>\n");
        return 1;
    }
    const char *in_name = argv[1];
    const char *out_name = argv[2];
    guard_run_against_signals();

    struct stat in_info;
    int in_fd = open_input_file(in_name, &in_info);
    if (in_fd < 0) {
        std::printf("Unable to open file <%s> for input.\n", in_name);
        tell_reason("pressa", in_name, file_error());
        return 2;
    }
    int out_fd = output_prepare(out_name, &in_info) ? output_create() : -1;
    if (out_fd < 0) {
        std::printf("Unable to open file <%s> for output.\n", out_name);
        tell_reason("pressa", out_name, file_error());
        close(in_fd);
        return 3;
    }

    out_open_fd(&output, out_fd);
    // A pipe or device has no size known beforehand, so it passes -1.
    progress_start("pressa", S_ISREG(in_info.st_mode) ? in_info.st_size : -1);
    lzw_start(&output);
    bool read_ok = compress_all(in_fd);
    lzw_finish(&output);
    close(in_fd);
    // Must follow lzw_finish, which can still put bytes in the buffer. The result covers earlier
    // failed writes as well.
    bool write_ok = out_flush(&output);
    progress_end();

    if (!read_ok || !write_ok) {
        output_abandon();
        // If both failed, the read error is the one told.
        if (!read_ok) {
            std::printf("Unable to read file <%s>.\n", in_name);
            tell_reason("pressa", in_name, read_error);
        } else {
            std::printf("Unable to write file <%s>.\n", out_name);
            tell_reason("pressa", out_name, output.error);
        }
        return 4;
    }
    if (!output_commit()) {
        std::printf("Unable to write file <%s>.\n", out_name);
        tell_reason("pressa", out_name, file_error());
        return 4;
    }
    return 0;
}
