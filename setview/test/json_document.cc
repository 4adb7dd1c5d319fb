// SPDX-License-Identifier: ISC
#include "json_document.h"

#include "testkit/codepage_oracle.h"
#include "testkit/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace setview_json {

// Two digits make one byte, so 436166 gives Caf; a lone last digit is left out.
std::string from_hex(const std::string &hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

// The map serves lookups but sorts its paths, so order_ keeps the order in which they came. A path
// added twice keeps its last leaf, yet stands twice in order_ and so in keys().
void Document::add(const std::string &path, Leaf leaf) {
    leaves_[path] = std::move(leaf);
    order_.push_back(path);
}

// Only direct members count: under /fonts, the path /fonts/0 gives 0, while /fonts/0/FontName has
// a further slash after the prefix and is passed over.
std::vector<std::string> Document::keys(const std::string &path) const {
    std::vector<std::string> out;
    const std::string prefix = path + "/";
    for (const auto &p : order_)
        if (p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
            p.find('/', prefix.size()) == std::string::npos)
            out.push_back(p.substr(prefix.size()));
    return out;
}

bool Document::has(const std::string &path) const {
    return leaves_.count(path) != 0;
}

// The value accessors go through here, which is what marks a path as used. A missing path fails
// the test and yields an empty leaf, which callers turn into 0 or empty text and go on. A null
// kind accepts whatever kind is there.
const Leaf &Document::at(const std::string &path, const char *kind) {
    static const Leaf missing;
    auto found = leaves_.find(path);
    if (found == leaves_.end()) {
        ADD_FAILURE() << "the document has no " << path;
        return missing;
    }
    used_.insert(path);
    if (kind != nullptr) {
        EXPECT_EQ(found->second.kind, kind) << path;
    }
    return found->second;
}

bool Document::is_null(const std::string &path) {
    // Asking has() first makes a missing path plain false, with no failure recorded.
    return has(path) && at(path, nullptr).kind == "null";
}

long Document::number(const std::string &path) {
    return std::strtol(at(path, "number").value.c_str(), nullptr, 10);
}

std::string Document::text(const std::string &path) {
    return from_hex(at(path, "string").value);
}

std::size_t Document::count(const std::string &path) {
    const Leaf &leaf = at(path, nullptr);
    EXPECT_TRUE(leaf.kind == "array" || leaf.kind == "object") << path << " is " << leaf.kind;
    return static_cast<std::size_t>(std::strtoul(leaf.value.c_str(), nullptr, 10));
}

std::string Document::field(const std::string &path, int code_page) {
    std::string utf8 = text(path);
    if (has(path + "_hex")) {
        EXPECT_NE(utf8.find("\xEF\xBF\xBD"), std::string::npos)
            << path << " has its bytes beside it but no U+FFFD";
        // Two decodings: text() undoes the leaf's own hex, and what it gives is the hex written in
        // the document. The byte 0x41 is 41 in the document and 3431 in the leaf.
        return from_hex(text(path + "_hex"));
    }
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos)
        << path << " shows U+FFFD without its bytes beside it";
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Empty text leaves here too, so that an empty result below can stand for a failed conversion.
    if (ascii)
        return utf8;
    std::string bytes = testkit::utf8_to_code_page(utf8, code_page);
    EXPECT_FALSE(bytes.empty()) << path << " is not text of code page " << code_page;
    return bytes;
}

std::string Document::system_text(const std::string &path) {
    // Read even where the hex is returned, so that both values are marked.
    std::string utf8 = text(path);
    return has(path + "_hex") ? from_hex(text(path + "_hex")) : utf8;
}

std::vector<std::string> Document::unused() const {
    std::vector<std::string> out;
    for (const auto &[path, leaf] : leaves_)
        if (used_.count(path) == 0 && leaf.kind != "object" && leaf.kind != "array")
            out.push_back(path);
    return out;
}

std::vector<Document> read_documents(const std::vector<std::string> &files) {
    std::vector<std::string> args = {JSON_LEAVES};
    args.insert(args.end(), files.begin(), files.end());
    testkit::RunResult r = testkit::run(PYTHON3, args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<Document> documents;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        // A line holds a path, a kind and a value, parted by tabs. The path = begins a document,
        // and ! gives the error of the one begun last.
        auto tab = line.find('\t');
        auto tab2 = line.find('\t', tab + 1);
        if (tab == std::string::npos)
            continue;
        std::string path = line.substr(0, tab);
        if (path == "=") {
            documents.emplace_back();
        } else if (path == "!" && !documents.empty()) {
            documents.back().error = line.substr(tab + 1);
        } else if (!documents.empty() && tab2 != std::string::npos) {
            documents.back().add(path,
                                 {line.substr(tab + 1, tab2 - tab - 1), line.substr(tab2 + 1)});
        }
    }
    EXPECT_EQ(documents.size(), files.size()) << r.out << r.err;
    return documents;
}

} // namespace setview_json
