// SPDX-License-Identifier: ISC
// A strict reader of JSON documents (RFC 8259) for the fuzz targets, which
// hold setview's documents to the standard: UTF-8 throughout (no overlong
// forms, no surrogates, none escaped alone either), no control character
// unescaped (U+007F to U+009F included, since a document may reach a
// terminal), no key twice in an object, integers only, nothing after the
// value but white space.
#pragma once

#include <string>
#include <vector>

namespace fuzz_json {

struct Member;

struct Value {
    enum class Kind { Null, True, False, Number, String, Array, Object };
    Kind kind = Kind::Null;
    long long number = 0;
    std::string text; // of a string, in UTF-8
    std::vector<Value> items;
    std::vector<Member> members; // of an object, in the document's order

    bool is(Kind k) const { return kind == k; }
    // The member of an object with that key, or nullptr.
    const Value *member(const std::string &key) const;
};

struct Member {
    std::string key;
    Value value;
};

// The document's value; false, with the reason and where it lies, when the
// text is not such a document.
bool parse(const std::string &text, Value *value, std::string *why);

} // namespace fuzz_json
