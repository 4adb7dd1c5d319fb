// SPDX-License-Identifier: ISC
#include "command_line.h"

#include "dosenv_descriptors.h"
#include "dosenv_file_pair.h"
#include "dosenv_options.h"
#include "dosenv_output.h"
#include "dosenv_reason.h"
#include "dosenv_shown_name.h"
#include "progress.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr std::size_t INPUT_BUFFER_SIZE = 1 << 16;

// The compressed stream is never written onto a terminal: the refusal's
// number comes after the layer's own.
constexpr int STDOUT_IS_A_TERMINAL = DOSENV_PAIR_LAST_REFUSAL - 1;

const char *program_name = "";                 // in reasons and on the progress line
std::FILE *messages = stdout;                  // where the program's messages go
const char *in_name = "";                      // the input as typed
const char *out_name = "";                     // the output as typed
int read_error;                                // errno of a failed read
unsigned char input_buffer[INPUT_BUFFER_SIZE]; // the block of input being handed on

const char *refusal_text(int error) {
    if (error == STDOUT_IS_A_TERMINAL)
        return "standard output is a terminal; redirect it to a file or a pipe";
    return dosenv_pair_refusal_text(error);
}

void tell_reason(const char *file_name, int error) {
    if (!dosenv_reason_wanted())
        return;
    dosenv_reason_begin_file(program_name, file_name);
    const char *refusal = refusal_text(error);
    if (refusal != nullptr)
        dosenv_reason_add(refusal);
    else
        dosenv_reason_add_error(error);
    dosenv_reason_tell(false);
}

// After the failure's message: the reason, then the input closed.
int failed(int code, const char *file_name, int error) {
    tell_reason(file_name, error);
    dosenv_pair_close_input();
    return code;
}

} // namespace

int cli_start(int argc, char **argv, const char *program, const char *usage_line, const char *help,
              bool stream_output) {
    program_name = program;
    dosenv_open_standard_descriptors();
    if (dosenv_answer_standard_option(argc, argv, program, help))
        return dosenv_output_written() ? 0 : 1;
    // Exactly two: a glob that matched three files would otherwise write
    // the first into the second and leave the third unsaid.
    if (argc != 3) {
        std::fputs(usage_line, stdout);
        return CLI_EXIT_USAGE;
    }
    in_name = argv[1];
    out_name = argv[2];
    // Nothing but the data goes where the data goes.
    if (dosenv_pair_names_standard_output(out_name))
        messages = stderr;
    dosenv_pair_guard_run();

    if (!dosenv_pair_open_input(in_name)) {
        std::fprintf(messages, "Unable to open file <%s> for input.\n",
                     dosenv_shown_name(in_name, messages));
        return failed(CLI_EXIT_INPUT, in_name, dosenv_pair_error());
    }
    if (!dosenv_pair_prepare_output(out_name))
        return cli_output_failed(dosenv_pair_error());
    messages = dosenv_pair_output_is_standard_output() ? stderr : stdout;
    if (stream_output && dosenv_pair_output_is_standard_output() &&
        dosenv_is_terminal(DOSENV_STANDARD_OUTPUT)) {
        dosenv_pair_refuse_output(STDOUT_IS_A_TERMINAL);
        return cli_output_failed(dosenv_pair_error());
    }
    return CLI_GO_ON;
}

const char *cli_input_name() {
    return in_name;
}

bool cli_read_input(CliTakeBlock take, CliBytesOut bytes_out) {
    // Restored data shown at the terminal has no progress line across it.
    bool shown =
        !(dosenv_pair_output_is_standard_output() && dosenv_is_terminal(DOSENV_STANDARD_OUTPUT));
    progress_start(program_name, dosenv_pair_input_size(), shown);
    std::int64_t taken = 0;
    bool read_ok = true;
    for (;;) {
        long n = dosenv_pair_read(input_buffer, sizeof input_buffer);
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
    dosenv_pair_close_input();
    return read_ok;
}

int cli_output_failed(int error) {
    std::fprintf(messages, "Unable to open file <%s> for output.\n",
                 dosenv_shown_name(out_name, messages));
    return failed(CLI_EXIT_OUTPUT, out_name, error);
}

int cli_read_failed() {
    std::fprintf(messages, "Unable to read file <%s>.\n", dosenv_shown_name(in_name, messages));
    return failed(CLI_EXIT_READ_WRITE, in_name, read_error);
}

int cli_write_failed(int error) {
    std::fprintf(messages, "Unable to write file <%s>.\n", dosenv_shown_name(out_name, messages));
    return failed(CLI_EXIT_READ_WRITE, out_name, error);
}

int cli_commit_failed(int error) {
    return error < 0 ? cli_output_failed(error) : cli_write_failed(error);
}

std::FILE *cli_messages() {
    return messages;
}
