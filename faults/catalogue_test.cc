// SPDX-License-Identifier: ISC
// Looking messages up in init.err: numbering by carriage returns (by line
// feeds in a catalogue without any CR), the text after the first blank, the
// size limit, the three failures, each ending the program with exit status
// 1 after its message, and one reading for the five display texts.
#include "dosenv_console.h"
#include "faults.h"
#include "str.h"

#include "testkit/private_mount.h"
#include "testkit/scratch_dir.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A catalogue of count numbered lines "Wn text n", each closed by CR LF.
std::string numbered(int count) {
    std::string s;
    char line[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "W%d text %d\r\n", i, i);
        s += line;
    }
    return s;
}

class Catalogue : public testing::Test {
  protected:
    void SetUp() override {
        dosenv_console_detach(); // a failure's wait must never meet the terminal running the tests
        str_cpy_bounded(directory, sizeof directory, dir_.path().c_str());
        ASSERT_EQ(dir_.path(), directory);
    }
    void write(const std::string &content) { dir_.write("init.err", content); }
    testkit::ScratchDir dir_;
};

struct LookupCase {
    const char *name;
    std::string content;
    int16_t num;
    std::string text;
    friend void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }
};

class Lookup : public Catalogue, public testing::WithParamInterface<LookupCase> {};

TEST_P(Lookup, FindsTheText) {
    write(GetParam().content);
    EXPECT_EQ(get_string(GetParam().num), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Lookup,
    testing::Values(
        LookupCase{"message_0_is_the_first_line", "M0 first\r\nM1 second\r\n", 0, "first"},
        LookupCase{"message_1", "M0 first\r\nM1 second\r\n", 1, "second"},
        LookupCase{"several_words_keep_their_blanks", "M0  two  words here \r\n", 0,
                   " two  words here "},
        LookupCase{"line_without_blank_is_empty", "M0 a\r\nNOBLANK\r\nM2 c\r\n", 1, ""},
        LookupCase{"empty_last_message", "M0 a\r\nM1 b\r\n", 2, ""},
        LookupCase{"last_line_without_crlf", "M0 a\r\nM1 last", 1, "last"},
        LookupCase{"cr_as_last_byte", "M0 a\r", 1, ""},
        LookupCase{"byte_after_cr_not_examined", "M0 a\rXM1 b\r\n", 1, "b"},
        LookupCase{"lf_alone_does_not_count", "M0 a\nM1 b\r\nM2 c", 1, "c"},
        LookupCase{"zero_byte_ends_the_data", std::string("M0 a\r\nM1 b\0\r\nM2 c\r\n", 19), 1,
                   "b"},
        LookupCase{"last_message_of_2999_bytes", "M0 a\r\nM1 " + std::string(2999 - 9, 'x'), 1,
                   std::string(2990, 'x')},
        LookupCase{"message_52", numbered(53), 52, "text 52"},
        // Without any CR the lines end in LF, each starting right after it.
        LookupCase{"lf_message_0", "M0 first\nM1 second\n", 0, "first"},
        LookupCase{"lf_message_1", "M0 first\nM1 second\n", 1, "second"},
        LookupCase{"lf_empty_last_message", "M0 a\nM1 b\n", 2, ""},
        LookupCase{"lf_last_line_without_lf", "M0 a\nM1 last", 1, "last"},
        LookupCase{"lf_empty_line_counts", "M0 a\n\nM2 c\n", 2, "c"},
        LookupCase{"lf_cr_after_the_zero_byte_is_no_data", std::string("M0 a\nM1 b\0\r\n", 12), 1,
                   "b"},
        // One CR anywhere: CRs close the lines, as they always did.
        LookupCase{"mixed_lf_lines_belong_to_message_0", "M0 a\nM1 b\nM2 c\r\nM3 d", 0,
                   "a\nM1 b\nM2 c"},
        LookupCase{"mixed_message_after_the_one_cr", "M0 a\nM1 b\nM2 c\r\nM3 d", 1, "d"},
        LookupCase{"mixed_cr_at_the_end", "M0 a\nM1 b\n\r", 0, "a\nM1 b\n"}),
    [](const auto &p) { return std::string(p.param.name); });

// Runs a lookup in a child process whose standard output is its standard
// error, so that the failure's text can be matched.
void lookup_in_child(int16_t num) {
    dup2(2, 1);
    get_string(num);
    std::_Exit(0);
}

TEST_F(Catalogue, MissingCatalogue) {
    TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN();
    EXPECT_EXIT(lookup_in_child(39), testing::ExitedWithCode(1),
                "^\\(A0001\\) Cannot read message\\. 'init\\.err' not found\n\r\n$");
    str_cpy_bounded(directory, sizeof directory, (dir_.path() + "/none").c_str());
    EXPECT_EXIT(lookup_in_child(39), testing::ExitedWithCode(1), "^\\(A0001\\)");
}

TEST_F(Catalogue, ThreeThousandBytesAreTooMany) {
    write(std::string(3000, 'x'));
    EXPECT_EXIT(lookup_in_child(0), testing::ExitedWithCode(1),
                "^\\(A0002\\) Cannot read error message\\. Init\\.err too big\n\r\n$");
    write(std::string(2999, 'x'));
    EXPECT_EXIT(lookup_in_child(0), testing::ExitedWithCode(0), "");
}

TEST_F(Catalogue, TooFewLines) {
    write(numbered(39));
    EXPECT_EXIT(lookup_in_child(39), testing::ExitedWithCode(0), "") << "39 CRs: message 39";
    EXPECT_EXIT(lookup_in_child(40), testing::ExitedWithCode(1),
                "^\\(A0003\\) Cannot find message \\(40\\) in Init\\.err\n\r\n$");
}

TEST_F(Catalogue, UnreadableCatalogueCountsAsEmpty) {
    // Opens, then every read fails.
    ASSERT_EQ(symlink("/proc/self/mem", dir_.at("init.err").c_str()), 0);
    EXPECT_EQ(get_string(0), std::string(""));
    EXPECT_EXIT(lookup_in_child(1), testing::ExitedWithCode(1), "\\(A0003\\).*\\(1\\)");
}

TEST_F(Catalogue, FoundWhateverTheCaseOfItsName) {
    dir_.write("INIT.ERR", "M0 from a DOS disk\r\n");
    EXPECT_EQ(get_string(0), std::string("from a DOS disk"));
}

TEST_F(Catalogue, MessagesFillTheFieldsCutAt79) {
    std::string content = numbered(53);
    std::string long_text(100, 'L');
    content.replace(content.find("text 41"), 7, long_text);
    write(content);
    get_messages();
    EXPECT_EQ(std::string(press_any_key), "text 39");
    EXPECT_EQ(std::string(cannot_open_file), "text 40");
    EXPECT_EQ(std::string(file_number), long_text.substr(0, 79));
    EXPECT_EQ(std::string(file_name), "text 42");
    EXPECT_EQ(std::string(errors_occured), "text 52");
}

TEST_F(Catalogue, TheFifthLookupFailsWhenMessage52IsMissing) {
    write(numbered(45));
    auto load = [] {
        dup2(2, 1);
        get_messages();
        std::_Exit(0);
    };
    EXPECT_EXIT(load(), testing::ExitedWithCode(1), "^\\(A0003\\) Cannot find message \\(52\\)");
}

// The same catalogue saved with LF line ends reads as with CR LF, message
// for message, and fails alike where a message is missing.
TEST_F(Catalogue, ReadsTheSameWithLfLineEnds) {
    std::string crlf = numbered(45) + "NOBLANK\r\n" + "M46  two  words \r\n" + "M47 last";
    std::string lf = crlf;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    for (int16_t num = 0; num <= 47; ++num) {
        write(crlf);
        std::string expected = get_string(num);
        write(lf);
        EXPECT_EQ(get_string(num), expected) << "message " << num;
    }
    EXPECT_EXIT(lookup_in_child(48), testing::ExitedWithCode(1),
                "^\\(A0003\\) Cannot find message \\(48\\) in Init\\.err\n\r\n$");
    write(crlf);
    EXPECT_EXIT(lookup_in_child(48), testing::ExitedWithCode(1),
                "^\\(A0003\\) Cannot find message \\(48\\) in Init\\.err\n\r\n$");
}

// One run, one reading: the five display texts come from one open of the
// catalogue, so that one replaced meanwhile cannot mix two catalogues on a
// page. The opens are counted by the kernel's file events.
TEST_F(Catalogue, TheFiveMessagesComeFromOneReading) {
    write(numbered(53));
    int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    // Closes are watched too: the kernel folds an event into the same one
    // just before it, so opens alone would count as one.
    ASSERT_GE(inotify_add_watch(events, dir_.path().c_str(), IN_OPEN | IN_CLOSE), 0);
    get_messages();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(events, buffer, sizeof buffer)) > 0;)
        for (char *p = buffer; p < buffer + n;) {
            auto *event = reinterpret_cast<inotify_event *>(p);
            if ((event->mask & IN_OPEN) != 0 && event->len > 0 &&
                std::string(event->name) == "init.err")
                ++opens;
            p += sizeof(inotify_event) + event->len;
        }
    close(events);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(std::string(press_any_key), "text 39");
    EXPECT_EQ(std::string(errors_occured), "text 52");
}

// What five lookups gave, one reading gives: the first missing message of
// 39, 40, 41, 42, 52 is the one that fails, and a catalogue that is not
// there or too big fails before any.
struct LoadCase {
    const char *name;
    std::string content; // empty: no catalogue
    std::string failure; // a pattern of what is shown
    friend void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }
};

class Load : public Catalogue, public testing::WithParamInterface<LoadCase> {};

TEST_P(Load, FailsAsFiveLookupsDid) {
    if (GetParam().content.empty())
        TESTKIT_SKIP_UNLESS_CONFIG_DIRS_HIDDEN(); // nor any in the configuration directory
    else
        write(GetParam().content);
    auto load = [] {
        dup2(2, 1);
        get_messages();
        std::_Exit(0);
    };
    EXPECT_EXIT(load(), testing::ExitedWithCode(1), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, Load,
    testing::Values(
        LoadCase{"missing", "", "^\\(A0001\\) Cannot read message\\. 'init\\.err'"},
        LoadCase{"too_big", std::string(3000, '\r'), "^\\(A0002\\)"},
        LoadCase{"without_39", numbered(38), "^\\(A0003\\) Cannot find message \\(39\\)"},
        LoadCase{"without_40", numbered(39), "^\\(A0003\\) Cannot find message \\(40\\)"},
        LoadCase{"without_41", numbered(40), "^\\(A0003\\) Cannot find message \\(41\\)"},
        LoadCase{"without_42", numbered(41), "^\\(A0003\\) Cannot find message \\(42\\)"},
        LoadCase{"lf_without_39", "M0 only\n", "^\\(A0003\\) Cannot find message \\(39\\)"}),
    [](const auto &p) { return std::string(p.param.name); });

std::jmp_buf after_lookup; // where the exit routine of the next test leaves to
int ended_with = -1;       // the status it was given

[[noreturn]] void leave_lookup(int status) {
    ended_with = status;
    std::longjmp(after_lookup, 1);
}

// A caller that drives the lookup itself gets the failure back through the
// exit routine it set, with the status that would have ended FAULTS.
TEST_F(Catalogue, AFailureEndsThroughTheExitRoutine) {
    write(numbered(39));
    faults_set_exit(leave_lookup);
    bool returned = false;
    if (setjmp(after_lookup) == 0) {
        get_string(40);
        returned = true;
    }
    faults_set_exit(nullptr);
    EXPECT_FALSE(returned);
    EXPECT_EQ(ended_with, FAULTS_EXIT_CATALOGUE);
}

} // namespace
