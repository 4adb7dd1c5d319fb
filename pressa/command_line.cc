// SPDX-License-Identifier: ISC
#include "command_line.h"

#include "dosenv_options.h"
#include "dosenv_output.h"
#include "dosenv_reason.h"
#include "file_pair.h"
#include "progress.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t INPUT_BUFFER_SIZE = 1 << 16;

const char *program_name = "";                 // in reasons and on the progress line
const char *in_name = "";                      // the input as typed
const char *out_name = "";                     // the output as typed
int in_fd = -1;                                // the input while it is open
struct stat in_info;                           // what the input is
int read_error;                                // errno of a failed read
unsigned char input_buffer[INPUT_BUFFER_SIZE]; // the block of input being handed on

void close_input() {
    if (in_fd >= 0)
        close(in_fd);
    in_fd = -1;
}

void tell_reason(const char *file_name, int error) {
    if (!dosenv_reason_wanted())
        return;
    dosenv_reason_begin_file(program_name, file_name);
    if (error == FILE_IS_THE_INPUT)
        dosenv_reason_add("the same file as the input");
    else
        dosenv_reason_add_error(error);
    dosenv_reason_tell(false);
}

// After the failure's message: the reason, then the input closed.
int failed(int code, const char *file_name, int error) {
    tell_reason(file_name, error);
    close_input();
    return code;
}

} // namespace

int cli_start(int argc, char **argv, const char *program, const char *usage_line) {
    program_name = program;
    if (dosenv_answer_standard_option(argc, argv, program, nullptr))
        return dosenv_output_written() ? 0 : 1;
    if (argc < 3) {
        std::fputs(usage_line, stdout);
        return CLI_EXIT_USAGE;
    }
    in_name = argv[1];
    out_name = argv[2];
    guard_run_against_signals();

    in_fd = open_input_file(in_name, &in_info);
    if (in_fd < 0) {
        std::printf("Unable to open file <%s> for input.\n", in_name);
        return failed(CLI_EXIT_INPUT, in_name, file_error());
    }
    if (!output_prepare(out_name, &in_info))
        return cli_output_failed(file_error());
    return CLI_GO_ON;
}

const char *cli_input_name() {
    return in_name;
}

bool cli_read_input(CliTakeBlock take, CliBytesOut bytes_out) {
    progress_start(program_name, S_ISREG(in_info.st_mode) ? in_info.st_size : -1);
    std::int64_t taken = 0;
    bool read_ok = true;
    for (;;) {
        ssize_t n = read(in_fd, input_buffer, sizeof input_buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read_error = errno;
            read_ok = false;
            break;
        }
        if (n == 0 || !take(input_buffer, static_cast<std::size_t>(n)))
            break;
        taken += n;
        progress_update(taken, bytes_out());
    }
    progress_end();
    close_input();
    return read_ok;
}

int cli_output_failed(int error) {
    std::printf("Unable to open file <%s> for output.\n", out_name);
    return failed(CLI_EXIT_OUTPUT, out_name, error);
}

int cli_read_failed() {
    std::printf("Unable to read file <%s>.\n", in_name);
    return failed(CLI_EXIT_READ_WRITE, in_name, read_error);
}

int cli_write_failed(int error) {
    std::printf("Unable to write file <%s>.\n", out_name);
    return failed(CLI_EXIT_READ_WRITE, out_name, error);
}
