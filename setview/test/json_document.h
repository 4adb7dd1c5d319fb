// SPDX-License-Identifier: ISC
// For the tests of setview -json: its documents read with Python's json
// module (json_leaves.py), value by value.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace setview_json {

// One value of a document: its kind (object, array, string, number, null)
// and its member count, UTF-8 text or number.
struct Leaf {
    std::string kind;
    std::string value;
};

// A document's values by their path ("/header/nFonts", "/fonts/0/FontName").
// Every value a test looks at is marked, so that it can tell which ones no
// test looked at. Failed expectations are reported to GoogleTest.
class Document {
  public:
    std::string error; // why the document could not be read, if it could not

    void add(const std::string &path, Leaf leaf);
    bool has(const std::string &path) const;
    bool is_null(const std::string &path);
    long number(const std::string &path);
    std::string text(const std::string &path); // UTF-8
    std::size_t count(const std::string &path);
    // A text field's bytes as the file holds them: from FIELD_hex where
    // there is one (and then the text shows U+FFFD), else the text in the
    // code page it was converted from.
    std::string field(const std::string &path, int code_page);
    // An argument's or a path's bytes: FIELD_hex where there is one, else
    // the text.
    std::string system_text(const std::string &path);
    // Values that no test looked at, containers apart.
    std::vector<std::string> unused() const;
    // The keys of an object's members, in the document's order.
    std::vector<std::string> keys(const std::string &path) const;

  private:
    const Leaf &at(const std::string &path, const char *kind);
    std::map<std::string, Leaf> leaves_;
    std::vector<std::string> order_; // paths in the document's order
    std::set<std::string> used_;
};

// The documents in the files, read with Python's json module, in order.
std::vector<Document> read_documents(const std::vector<std::string> &files);

std::string from_hex(const std::string &hex);

} // namespace setview_json
