// SPDX-License-Identifier: ISC
#include "pressa_cli.h"

#include "command_line.h"
#include "dosenv_file_pair.h"
#include "help_text.h"
#include "lzw.h"
#include "out_stream.h"

namespace {

// Compresses one file into another: once the arguments are accepted and the output is created,
// input blocks pass through the coder into one shared stream, whose drain writes to the output.
// The stream must be opened before lzw_start and flushed after lzw_finish, or the last bytes stay
// in the buffer. The output is committed after both reading and writing succeeded, and abandoned
// otherwise.
OutStream output; // the compressed file

bool write_to_output(void *, const unsigned char *bytes, std::size_t count) {
    return dosenv_pair_write(bytes, count);
}

// Codes a block of input. Stops the reading once a write has failed:
// nothing more can reach the output.
bool compress_block(const unsigned char *block, std::size_t count) {
    lzw_put_block(block, count, &output);
    return !output.failed;
}

std::int64_t compressed_bytes() {
    // With 65536 bytes written and 10 still buffered this gives 65546.
    return output.written + static_cast<std::int64_t>(output.used);
}

} // namespace

int pressa_main(int argc, char **argv) {
    int code =
        cli_start(argc, argv, "pressa",
                  "Usage is:  PRESSA <input_file.ext> <compressed_file.ext>\n", PRESSA_HELP, true);
    if (code != CLI_GO_ON)
        return code;
    if (!dosenv_pair_create_output())
        return cli_output_failed(dosenv_pair_error());

    out_open_drain(&output, write_to_output, nullptr);
    lzw_start(&output);
    bool read_ok = cli_read_input(compress_block, compressed_bytes);
    lzw_finish(&output);
    bool write_ok = out_flush(&output);

    if (!read_ok || !write_ok) {
        dosenv_pair_abandon_output();
        return !read_ok ? cli_read_failed() : cli_write_failed(output.error);
    }
    if (!dosenv_pair_commit_output())
        return cli_commit_failed(dosenv_pair_error());
    return 0;
}
