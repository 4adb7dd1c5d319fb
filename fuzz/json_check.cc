// SPDX-License-Identifier: ISC
#include "json_check.h"

#include <cstddef>

namespace fuzz_json {

// Names are unique in a parsed object, as parse_object refuses a repeat, so the first match is the
// one. The pointer leads into members and holds until that vector changes.
const Value *Value::member(const std::string &key) const {
    for (const auto &[k, v] : members)
        if (k == key)
            return &v;
    return nullptr;
}

namespace {

// Bounds the recursion, and with it the stack. The outermost value has depth 0, so 65 levels of
// brackets pass and the 66th is refused.
constexpr int DEPTH_MAX = 64;

// Recursive descent over the text with at_ as the one position. A parse function starts on the
// first character of its piece and, when it succeeds, leaves at_ just behind it; on failure it
// returns false and the callers pass that up without moving at_, which is where why() points.
class Reader {
  public:
    explicit Reader(const std::string &text) : s_(text) {}

    bool document(Value *value) {
        skip_space();
        if (!parse_value(value, 0))
            return false;
        skip_space();
        return at_ == s_.size() || fail("something after the value");
    }
    std::string why() const { return why_ + " at byte " + std::to_string(at_); }

  private:
    // The first reason stays. An unclosed key is reported by parse_string, and the complaint about
    // a missing key that parse_object adds on the way up is dropped.
    bool fail(const char *what) {
        if (why_.empty())
            why_ = what;
        return false;
    }
    // The cast keeps bytes from 0x80 up positive: as a signed char, 0xFF would be -1 and look like
    // the end of the text.
    int peek() const { return at_ < s_.size() ? static_cast<unsigned char>(s_[at_]) : -1; }
    void skip_space() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            ++at_;
    }
    bool literal(const char *word) {
        for (const char *w = word; *w != '\0'; ++w, ++at_)
            if (peek() != *w)
                return fail("not a value");
        return true;
    }

    bool parse_value(Value *v, int depth) {
        if (depth > DEPTH_MAX)
            return fail("nested too deep");
        switch (peek()) {
        case '{':
            return parse_object(v, depth);
        case '[':
            return parse_array(v, depth);
        case '"':
            v->kind = Value::Kind::String;
            return parse_string(&v->text);
        case 't':
            v->kind = Value::Kind::True;
            return literal("true");
        case 'f':
            v->kind = Value::Kind::False;
            return literal("false");
        case 'n':
            v->kind = Value::Kind::Null;
            return literal("null");
        // Digits, a minus sign and whatever fits nothing above, the end of the text included;
        // parse_number turns down the misfits.
        default:
            v->kind = Value::Kind::Number;
            return parse_number(&v->number);
        }
    }

    bool parse_object(Value *v, int depth) {
        v->kind = Value::Kind::Object;
        ++at_;
        skip_space();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            // After a comma a key is required, so {"a":1,} fails at the closing brace.
            skip_space();
            std::string key;
            if (peek() != '"' || !parse_string(&key))
                return fail("an object member without a key");
            if (v->member(key) != nullptr)
                return fail("a key twice in one object");
            skip_space();
            if (peek() != ':')
                return fail("a key without a colon");
            ++at_;
            skip_space();
            Value member;
            if (!parse_value(&member, depth + 1))
                return false;
            v->members.push_back(Member{std::move(key), std::move(member)});
            skip_space();
            if (peek() == '}') {
                ++at_;
                return true;
            }
            if (peek() != ',')
                return fail("an object not closed");
            ++at_;
        }
    }

    bool parse_array(Value *v, int depth) {
        v->kind = Value::Kind::Array;
        ++at_;
        skip_space();
        if (peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skip_space();
            Value item;
            if (!parse_value(&item, depth + 1))
                return false;
            v->items.push_back(std::move(item));
            skip_space();
            if (peek() == ']') {
                ++at_;
                return true;
            }
            if (peek() != ',')
                return fail("an array not closed");
            ++at_;
        }
    }

    bool parse_number(long long *n) {
        bool negative = peek() == '-';
        if (negative)
            ++at_;
        if (peek() < '0' || peek() > '9')
            return fail("not a value");
        // 0 and -0 pass, 01 does not.
        if (peek() == '0' && at_ + 1 < s_.size() && s_[at_ + 1] >= '0' && s_[at_ + 1] <= '9')
            return fail("a number with a leading zero");
        long long value = 0;
        int digits = 0;
        while (peek() >= '0' && peek() <= '9') {
            // Eighteen digits reach 10^18 - 1, below the 64-bit limit of about 9.22 * 10^18, so
            // value cannot overflow; some numbers of 19 digits would.
            if (++digits > 18)
                return fail("a number too long for the documents");
            value = value * 10 + (peek() - '0');
            ++at_;
        }
        if (peek() == '.' || peek() == 'e' || peek() == 'E')
            return fail("a number that is not an integer");
        *n = negative ? -value : value;
        return true;
    }

    // Expects cp up to 0x10FFFF and no surrogate, as escape sees to. U+00E9 takes the second
    // branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
    static void append_utf8(std::string *out, unsigned cp) {
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | cp >> 6);
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | cp >> 12);
            *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | cp >> 18);
            *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(unsigned *cp) {
        *cp = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            int c = peek();
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return fail("a \\u escape without four hexadecimal digits");
            *cp = *cp << 4 | static_cast<unsigned>(digit);
        }
        return true;
    }

    bool escape(std::string *out) {
        int c = peek();
        ++at_;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            *out += static_cast<char>(c);
            return true;
        case 'b':
            *out += '\b';
            return true;
        case 'f':
            *out += '\f';
            return true;
        case 'n':
            *out += '\n';
            return true;
        case 'r':
            *out += '\r';
            return true;
        case 't':
            *out += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail("an unknown escape");
        }
        unsigned cp = 0;
        if (!hex4(&cp))
            return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return fail("a low surrogate alone");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            // Evaluated left to right with a stop at the first mismatch, so at_ moves over the
            // backslash and the u only when they are there.
            if (peek() != '\\' || (++at_, peek() != 'u') || (++at_, !hex4(&low)) || low < 0xDC00 ||
                low > 0xDFFF)
                return fail("a high surrogate alone");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, cp);
        return true;
    }

    // One character of UTF-8 as it stands in the text.
    bool raw_character(std::string *out) {
        auto c = static_cast<unsigned>(peek());
        // C0 and C1 could start only overlong forms and F5 upwards only values beyond U+10FFFF, so
        // they get length 0 like a stray continuation byte.
        std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
        // The length test here keeps s_[at_ + i] in the loop below within the text.
        if (length == 0 || at_ + length > s_.size())
            return fail("a byte that is not UTF-8");
        unsigned cp = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t i = 1; i < length; ++i) {
            auto next = static_cast<unsigned char>(s_[at_ + i]);
            if ((next & 0xC0) != 0x80)
                return fail("a byte that is not UTF-8");
            cp = cp << 6 | (next & 0x3F);
        }
        // E0 80 80 would decode to 0, which has a shorter form, so it is refused. For length 2 the
        // choice of lead bytes has already ruled that out.
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return fail("an overlong form or a surrogate in UTF-8");
        if (cp <= 0x9F)
            return fail("a C1 control character unescaped");
        out->append(s_, at_, length);
        at_ += length;
        return true;
    }

    // Expects at_ on the opening quote and appends to out, so the caller passes an empty string.
    bool parse_string(std::string *out) {
        ++at_;
        for (;;) {
            int c = peek();
            if (c < 0)
                return fail("a string not closed");
            if (c == '"') {
                ++at_;
                return true;
            }
            // JSON forbids raw characters below 0x20; refusing 0x7F is an extra demand.
            if (c < 0x20 || c == 0x7F)
                return fail("a control character unescaped");
            if (c == '\\') {
                ++at_;
                if (!escape(out))
                    return false;
            } else if (c < 0x80) {
                *out += static_cast<char>(c);
                ++at_;
            } else if (!raw_character(out)) {
                return false;
            }
        }
    }

    const std::string &s_;
    std::size_t at_ = 0;
    std::string why_;
};

} // namespace

// The old content of value is cleared first; after a failure it may hold the part read so far, and
// why is written only then.
bool parse(const std::string &text, Value *value, std::string *why) {
    Reader reader(text);
    *value = Value{};
    if (reader.document(value))
        return true;
    *why = reader.why();
    return false;
}

} // namespace fuzz_json
