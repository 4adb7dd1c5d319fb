// SPDX-License-Identifier: ISC
// FAULTS' catalogue lookup on arbitrary catalogue bytes and message numbers,
// with CR LF, LF or mixed line ends: a message found, or one of the three
// failures, which would end FAULTS and here hand control back to the fuzzer.
//
// Input: one byte (its lowest bit: load the five display texts, else look
// one message up), two for the message number (little-endian), then the
// catalogue.
#include "fuzz_target.h"

#include "fuzz_support.h"

#include "dosenv_console.h"
#include "faults.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::jmp_buf failed; // where a failed lookup comes back to
int exit_status = 0; // the status it would have ended FAULTS with

// The lookup's own frames hold nothing that needs destroying: the jump skips
// nothing but plain storage.
bool looked_up(bool all, int16_t num, const char **text) {
    if (setjmp(failed) != 0)
        return false;
    if (all)
        get_messages();
    else
        *text = get_string(num);
    return true;
}

void check_field(const char (&field)[TEXT_FIELD_SIZE]) {
    fuzz::check(strnlen(field, TEXT_FIELD_SIZE) < TEXT_FIELD_SIZE, "a display text is not cut");
}

// In place of the program's exit: back to the fuzzer.
[[noreturn]] void leave_lookup(int status) {
    exit_status = status;
    std::longjmp(failed, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        fuzz::use_sinks();
        faults_set_exit(leave_lookup);
        dosenv_console_detach(); // no terminal: a failure's wait for a key ends at once
        std::string path = fuzz::scratch().path();
        fuzz::check(path.size() < sizeof directory, "the scratch folder's name is too long");
        std::strcpy(directory, path.c_str());
        return true;
    }();
    (void)ready;
    if (size < 3)
        return 0;
    bool all = (data[0] & 1) != 0;
    auto num = static_cast<int16_t>(fuzz::u16(data + 1));
    std::string catalogue(reinterpret_cast<const char *>(data + 3), size - 3);
    fuzz::write_file("init.err", data + 3, size - 3);

    const char *text = nullptr;
    exit_status = 0;
    if (!looked_up(all, num, &text)) {
        fuzz::check(exit_status == 1, "a failed lookup ends FAULTS with a status other than 1");
        return 0;
    }
    if (all) {
        for (const auto *field :
             {&press_any_key, &cannot_open_file, &file_number, &file_name, &errors_occured})
            check_field(*field);
        return 0;
    }
    // A message is a piece of one line of the catalogue, after its first blank.
    std::size_t length = std::strlen(text);
    fuzz::check(length < 3000, "a message longer than the catalogue");
    fuzz::check(std::strchr(text, '\r') == nullptr, "a message runs past its line");
    // Without any CR in its data, the catalogue's lines end in LF.
    std::string before_zero = catalogue.substr(0, catalogue.find('\0'));
    if (before_zero.find('\r') == std::string::npos)
        fuzz::check(std::strchr(text, '\n') == nullptr, "a message runs past its LF");
    fuzz::check(length == 0 || catalogue.find(std::string(text, length)) != std::string::npos,
                "a message that is not in the catalogue");
    return 0;
}
