// SPDX-License-Identifier: ISC
// The JSON writer: what each byte of a text becomes on the wire, the layout
// of nested objects and arrays, and failures that it must report.
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A document written to memory.
class Written {
  public:
    // The writer keeps its stream and depth in globals, so only one Written can be in use at a
    // time; a second would take over the first one's output.
    Written() : stream_(open_memstream(&buffer_, &size_)) { JsonWriterStart(stream_); }
    ~Written() {
        // Still open only if finish() was not called. The stream is closed before its buffer is
        // freed, because closing can still write to the buffer.
        if (stream_ != nullptr)
            std::fclose(stream_);
        std::free(buffer_);
    }
    // A copy would close the same stream and free the same buffer a second time.
    Written(const Written &) = delete;
    Written &operator=(const Written &) = delete;
    // Ends the document; what was written, and whether the writer says so.
    std::pair<std::string, bool> finish() {
        // The writer flushes the stream here, so this has to come before fclose.
        bool ok = JsonWriterFinish();
        // open_memstream brings buffer_ and size_ up to date on a flush or close, so they are read
        // only after this.
        std::fclose(stream_);
        // Keeps the destructor from closing the stream again.
        stream_ = nullptr;
        return {std::string(buffer_, size_), ok};
    }

  private:
    char *buffer_ = nullptr;
    std::size_t size_ = 0;
    // Declared last so that buffer_ and size_ are initialised before open_memstream receives their
    // addresses.
    std::FILE *stream_;
};

struct TextCase {
    const char *name;
    std::string text;
    std::string written; // between the quotes
    bool replaced;
    // Lets GoogleTest show the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class Strings : public testing::TestWithParam<TextCase> {};

// The line break after the closing quote comes from JsonWriterFinish. The expected true holds for
// replaced bytes too: they are reported by JsonString's result, not as a failed write.
TEST_P(Strings, WrittenAsJsonText) {
    Written w;
    bool replaced = JsonString(nullptr, GetParam().text.data(), GetParam().text.size());
    EXPECT_EQ(w.finish(), std::make_pair("\"" + GetParam().written + "\"\n", true));
    EXPECT_EQ(replaced, GetParam().replaced);
}

const std::string FFFD = "\xEF\xBF\xBD";

// A bad sequence costs one U+FFFD per byte, since the writer moves on by a single byte and tries
// again. For E2 95 z, E2 wants two continuation bytes and z is none, so E2 is replaced; 95 is then
// a stray byte and replaced too; z goes out as it is. The c0_controls text needs its explicit
// length of 6 because it starts with a NUL.
INSTANTIATE_TEST_SUITE_P(
    JsonWriter, Strings,
    testing::Values(
        TextCase{"ascii", "C:\\BR \"x\" /", "C:\\\\BR \\\"x\\\" /", false},
        TextCase{"c0_controls", std::string("\0\x01\t\n\x1B\x1F", 6),
                 "\\u0000\\u0001\\u0009\\u000a\\u001b\\u001f", false},
        TextCase{"delete", "a\x7F", "a\\u007f", false},
        TextCase{"c1_controls", "\xC2\x80\xC2\x85\xC2\x9F", "\\u0080\\u0085\\u009f", false},
        TextCase{"beyond_ascii_as_it_is", "\xC2\xA0\xC3\xBC\xE2\x95\x94\xF0\x9F\x98\x80",
                 "\xC2\xA0\xC3\xBC\xE2\x95\x94\xF0\x9F\x98\x80", false},
        TextCase{"line_separators_as_they_are", "\xE2\x80\xA8\xE2\x80\xA9",
                 "\xE2\x80\xA8\xE2\x80\xA9", false},
        TextCase{"stray_continuation_byte", "a\x80z", "a" + FFFD + "z", true},
        TextCase{"byte_never_in_utf8", "\xFF\xFE", FFFD + FFFD, true},
        TextCase{"overlong_slash", "\xC0\xAF", FFFD + FFFD, true},
        TextCase{"overlong_three_bytes", "\xE0\x80\xAF", FFFD + FFFD + FFFD, true},
        TextCase{"surrogate", "\xED\xA0\x80", FFFD + FFFD + FFFD, true},
        TextCase{"beyond_unicode", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD, true},
        TextCase{"sequence_cut_short", "\xE2\x95", FFFD + FFFD, true},
        TextCase{"sequence_cut_by_ascii", "\xE2\x95z", FFFD + FFFD + "z", true}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(JsonWriter, LayoutOfNestedValues) {
    Written w;
    JsonOpenObject(nullptr);
    JsonNumber("n", -32768);
    JsonOpenObject("empty");
    JsonCloseObject();
    JsonOpenArray("list");
    JsonNull(nullptr);
    JsonOpenObject(nullptr);
    JsonHexString("hex", "\x00\x1B\xFF", 3);
    JsonCloseObject();
    // This array sits at the same depth as the object before it, which had a member. It comes out
    // as [] only because opening a container resets that depth's HasMembers entry.
    JsonOpenArray(nullptr);
    JsonCloseArray();
    JsonCloseArray();
    JsonString("Font[0]", "", 0);
    JsonCloseObject();
    EXPECT_EQ(w.finish(), std::make_pair(std::string("{\n"
                                                     "  \"n\": -32768,\n"
                                                     "  \"empty\": {},\n"
                                                     "  \"list\": [\n"
                                                     "    null,\n"
                                                     "    {\n"
                                                     "      \"hex\": \"001bff\"\n"
                                                     "    },\n"
                                                     "    []\n"
                                                     "  ],\n"
                                                     "  \"Font[0]\": \"\"\n"
                                                     "}\n"),
                                         true));
}

// Each round comes to 8 bytes, six for the escape and two for the character, so 300 rounds make
// 2400 bytes. That passes through the 256-byte Pending buffer as nine full pieces and a last one
// of 96, and nothing may be lost or doubled where they join.
TEST(JsonWriter, LongTextInOnePiece) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\x1B\xC3\xBC";
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "\\u001b\xC3\xBC";
    Written w;
    JsonString(nullptr, text.data(), text.size());
    EXPECT_EQ(w.finish().first, "\"" + expected + "\"\n");
}

TEST(JsonWriter, UnbalancedDocumentIsAFailure) {
    {
        Written w;
        JsonOpenObject(nullptr);
        EXPECT_FALSE(w.finish().second);
    }
    {
        Written w;
        JsonCloseArray();
        EXPECT_FALSE(w.finish().second);
    }
    {
        Written w;
        // Opens nine arrays where eight are allowed; the ninth must be refused before it touches
        // HasMembers, whose last index is 8.
        for (int i = 0; i <= JSON_DEPTH_MAX; ++i)
            JsonOpenArray(nullptr);
        EXPECT_FALSE(w.finish().second);
    }
}

TEST(JsonWriter, WriteThatFailsIsReported) {
    // Every write to this device fails for lack of space, but stdio buffers hide that until they
    // are written out.
    std::FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    JsonWriterStart(full);
    JsonOpenArray(nullptr);
    // Nearly 79,000 bytes, far more than a usual stdio buffer, so the failure arises during the
    // loop and the later calls run with WriteFailed already set.
    for (int i = 0; i < 10000; ++i)
        JsonNumber(nullptr, i);
    JsonCloseArray();
    EXPECT_FALSE(JsonWriterFinish());
    std::fclose(full);
}

} // namespace
