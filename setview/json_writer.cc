// SPDX-License-Identifier: ISC
#include "json_writer.h"

#include "dosenv_utf8.h"

#include <cstring>

namespace {

std::FILE *Out = nullptr;            // the document's stream
bool WriteFailed = false;            // a write failed: nothing more is written
int Depth = 0;                       // containers open
// Indexed by Depth once a container is open, so slots 1 to JSON_DEPTH_MAX are used and slot 0 is
// not.
bool HasMembers[JSON_DEPTH_MAX + 1]; // whether the container at each depth has a value yet

void Put(const char *bytes, std::size_t length) {
    if (WriteFailed || length == 0)
        return;
    if (std::fwrite(bytes, 1, length, Out) != length)
        WriteFailed = true;
}

void Put(const char *text) {
    Put(text, std::strlen(text));
}

// Escaped text gathers here and goes out in pieces.
struct Pending {
    char bytes[256];
    std::size_t used = 0;

    void Add(const char *from, std::size_t length) {
        // Flushing before the copy keeps each piece whole. With 252 bytes used, a 6-byte escape
        // would reach 258, so the 252 go out first. Callers add at most 6 bytes at a time, which
        // fit an emptied buffer.
        if (used + length > sizeof bytes)
            Flush();
        std::memcpy(bytes + used, from, length);
        used += length;
    }
    void Flush() {
        Put(bytes, used);
        used = 0;
    }
};

// The text as the body of a JSON string, between its quotes.
bool PutEscaped(const char *text, std::size_t length) {
    static const char HEX[] = "0123456789abcdef";
    static const char REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD
    Pending out;
    bool replaced = false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    for (std::size_t i = 0; i < length;) {
        char32_t code_point = 0;
        std::size_t n = dosenv_utf8_sequence(bytes + i, length - i, &code_point);
        if (n == 0) {
            out.Add(REPLACEMENT, sizeof REPLACEMENT - 1);
            replaced = true;
            // Only one byte is skipped, so a valid sequence right after a bad byte is still read,
            // and each bad byte gives its own U+FFFD.
            i += 1;
        } else if (dosenv_is_control_character(code_point)) {
            const char escape[] = {
                '\\', 'u', '0', '0', HEX[code_point >> 4], HEX[code_point & 0xF]};
            out.Add(escape, sizeof escape);
            i += n;
        } else if (code_point == '"' || code_point == '\\') {
            const char escape[] = {'\\', static_cast<char>(code_point)};
            out.Add(escape, sizeof escape);
            i += n;
        } else {
            out.Add(text + i, n);
            i += n;
        }
    }
    out.Flush();
    return replaced;
}

void Indent() {
    static const char SPACES[] = "                ";
    for (int level = 0; level < Depth; ++level)
        Put(SPACES, 2);
}

// What comes before a value: the separator from the value before it, the
// line break and indent, and the member's key.
void BeginValue(const char *key) {
    if (Depth > 0) {
        // In an array of 1 and 2, the first value gets only the line break and the second gets the
        // comma too. The document's own value, at depth 0, gets neither.
        Put(HasMembers[Depth] ? ",\n" : "\n");
        HasMembers[Depth] = true;
        Indent();
    }
    if (key != nullptr) {
        Put("\"");
        PutEscaped(key, std::strlen(key));
        Put("\": ");
    }
}

void Open(const char *key, const char *bracket) {
    BeginValue(key);
    Put(bracket);
    // Depth stays as it is here, since one more level would index past the end of HasMembers.
    // WriteFailed silences the rest, including the closes that no longer match.
    if (Depth == JSON_DEPTH_MAX) {
        // Deeper than any document of ours: the document is broken.
        WriteFailed = true;
        return;
    }
    ++Depth;
    HasMembers[Depth] = false;
}

void Close(const char *bracket) {
    if (Depth == 0) {
        WriteFailed = true;
        return;
    }
    // Read before Depth drops, because the flag belongs to the container being closed while the
    // bracket is indented at its parent's level. An empty container closes on the same line, as []
    // or {}.
    bool had_members = HasMembers[Depth];
    --Depth;
    if (had_members) {
        Put("\n");
        Indent();
    }
    Put(bracket);
}

} // namespace

// HasMembers needs no reset, since Open clears each level's flag as it enters it.
void JsonWriterStart(std::FILE *out) {
    Out = out;
    WriteFailed = false;
    Depth = 0;
}

void JsonOpenObject(const char *key) {
    Open(key, "{");
}

void JsonCloseObject() {
    Close("}");
}

void JsonOpenArray(const char *key) {
    Open(key, "[");
}

void JsonCloseArray() {
    Close("]");
}

void JsonNumber(const char *key, long value) {
    // Room for a 64-bit long: 19 digits, a sign and the terminating null take 21.
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    BeginValue(key);
    Put(digits, static_cast<std::size_t>(n));
}

void JsonNull(const char *key) {
    BeginValue(key);
    Put("null");
}

bool JsonString(const char *key, const char *text, std::size_t length) {
    BeginValue(key);
    Put("\"");
    bool replaced = PutEscaped(text, length);
    Put("\"");
    return replaced;
}

void JsonHexString(const char *key, const char *bytes, std::size_t length) {
    static const char HEX[] = "0123456789abcdef";
    BeginValue(key);
    Put("\"");
    Pending out;
    for (std::size_t i = 0; i < length; ++i) {
        // Unsigned, so that a byte above 0x7F cannot become a negative index into HEX: 0xE9 gives
        // e9.
        auto byte = static_cast<unsigned char>(bytes[i]);
        const char digits[] = {HEX[byte >> 4], HEX[byte & 0xF]};
        out.Add(digits, sizeof digits);
    }
    out.Flush();
    Put("\"");
}

bool JsonWriterFinish() {
    // A container still open means an incomplete document, reported as a failure.
    if (Depth != 0)
        WriteFailed = true;
    Put("\n");
    // Buffered bytes may fail only when flushed, so success is known only after this.
    if (Out != nullptr && (std::fflush(Out) != 0 || std::ferror(Out)))
        WriteFailed = true;
    return !WriteFailed;
}
