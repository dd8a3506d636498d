// The document reader's fast path: the search for comment lines, at every place a 16-byte step
// can leave one, and page runs that, with the lines between them, give back the document.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "commentscan.h"
#include "docreader.h"

namespace {

using psdriver::FindCommentLine;
using psdriver::LineReader;

// Byte by byte: the first "%%" after a line end, past the first byte, both '%' inside.
size_t Expected(const std::string& s)
{
    for (size_t i = 1; i + 1 < s.size(); ++i)
        if (s[i - 1] == '\n' && s[i] == '%' && s[i + 1] == '%') return i;
    return std::string::npos;
}

size_t Found(const std::string& s)
{
    const char* p = FindCommentLine(s.data(), s.data() + s.size());
    return p ? static_cast<size_t>(p - s.data()) : std::string::npos;
}

TEST(CommentScan, FindsTheFirstCommentLineWhereverItLies)
{
    // Decoys beside the comment line: a lone '%' after a line end, "%%" inside a line.
    for (size_t size = 2; size <= 70; ++size) {
        for (size_t at = 0; at + 1 < size; ++at) {
            std::string s(size, 'x');
            if (at > 0) s[at - 1] = '\n';
            s[at] = s[at + 1] = '%';
            if (at >= 4) s.replace(1, 3, "a%%");
            if (at >= 8) s.replace(5, 2, "\n%");
            SCOPED_TRACE("size " + std::to_string(size) + ", comment at " + std::to_string(at));
            EXPECT_EQ(Found(s), Expected(s));
        }
    }
}

TEST(CommentScan, SpecialPlaces)
{
    const struct {
        std::string text;
        size_t at;
    } cases[] = {
        {"%%Page: 1 1\n", std::string::npos},       // the block's first byte is not looked at
        {"x\n%", std::string::npos},                // the second '%' is past the block
        {"x\n%%", 2},
        {"x\r\n%%EOF\n", 3},
        {std::string(40, '%'), std::string::npos}, // no line end at all
        {std::string(33, '\n') + "%%", 33},
        {"", std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text.empty() ? std::string::npos : Found(c.text), c.at);
    }
}

// The document as the print loop reads it: page runs where they come, lines otherwise.
std::string ReadBack(const std::string& document, size_t* runs)
{
    FILE* f = fmemopen(const_cast<char*>(document.data()), document.size(), "rb");
    EXPECT_NE(f, nullptr);
    LineReader reader(f);
    std::string out, line;
    *runs = 0;
    for (;;) {
        std::string_view run;
        if (reader.NextPlain(&run)) {
            EXPECT_EQ(run.back(), '\n');
            EXPECT_FALSE(run.substr(0, 2) == "%%");
            EXPECT_EQ(run.find("\n%%"), std::string_view::npos);
            out += run;
            ++*runs;
            continue;
        }
        if (!reader.Next(&line)) break;
        out += line;
    }
    std::fclose(f);
    return out;
}

TEST(LineReaderRuns, GiveBackTheDocumentWithCommentsAsLines)
{
    const std::string body(2000, 'd');
    std::string pages;
    for (int n = 1; n <= 300; ++n) pages += "%%Page: " + std::to_string(n) + "\n" + body + "\n% note\n" + body + "\n";
    const std::string documents[] = {
        "%!PS\n%%EndComments\n" + pages + "%%Trailer\n%%EOF\n",
        "%!PS\n" + pages + "no line end at the close",
        "%!PS\n" + std::string(300 * 1024, 'l') + "\n%%EOF\n",  // a line longer than the buffer
    };
    for (const std::string& document : documents) {
        size_t runs = 0;
        EXPECT_EQ(ReadBack(document, &runs), document);
        EXPECT_GT(runs, 0u);
    }
}

}  // namespace
