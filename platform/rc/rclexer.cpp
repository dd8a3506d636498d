// Splits a resource script into tokens. '#' lines other than #define and #include are comments,
// as are '//' to the end of a line.
#include "rclexer.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/wstring.h"

namespace rc {

namespace {

// The whole file; false when it cannot be read.
bool ReadWhole(const std::string& path, std::string* out)
{
    // Opened in binary mode, so CRLF line ends reach the lexer unchanged and the '\r' is later
    // skipped as whitespace.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// Whether the character may start a name.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// Whether the character may continue a name.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The directory part of a path, with its slash; empty for a bare name.
std::string DirectoryOf(const std::string& path)
{
    // For "res/app.rc" this gives "res/"; the slash is kept so an included name can be appended
    // directly.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A number as C writes it: decimal or 0x hex, optionally negative, optionally in parentheses.
bool ParseNumber(std::string text, long long* value)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // Only one pair of outer parentheses is removed, after the trailing spaces are trimmed; "(16)"
    // parses as 16.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 0);
    while (*end == 'L' || *end == 'l' || *end == 'U' || *end == 'u') ++end;
    // True only when nothing but suffixes follows the digits; text with no digits leaves end at
    // its start and so fails.
    return *end == '\0';
}

}  // namespace

// A file that cannot be read ends the process through Fail, so a constructed Lexer always holds
// the source.
Lexer::Lexer(const std::string& file) : m_file(file)
{
    if (!ReadWhole(file, &m_source)) Fail(0, "cannot open");
    // Editors on Windows start UTF-8 files with a byte order mark.
    if (m_source.compare(0, 3, "\xEF\xBB\xBF") == 0) m_pos = 3;
}

// Reports file:line: message on stderr and exits with status 1; it never returns, which is why
// ReadText and the directive parsers need no error path after calling it.
void Lexer::Fail(int line, const std::string& what) const
{
    std::cerr << m_file << ":" << line << ": " << what << "\n";
    std::exit(1);
}

bool Lexer::Lookup(const std::string& name, long long* value) const
{
    auto it = m_defines.find(name);
    if (it == m_defines.end()) return false;
    *value = it->second;
    return true;
}

// One token of lookahead: Scan runs once per token, and repeated Peek calls return the same token
// until Next takes it.
const Token& Lexer::Peek()
{
    if (!m_peeked) {
        m_next = Scan();
        m_peeked = true;
    }
    return m_next;
}

Token Lexer::Next()
{
    // Peek scans only if nothing is held, so Next and Peek stay in step whichever is called first.
    Peek();
    m_peeked = false;
    return m_next;
}

void Lexer::SkipSpaceAndComments()
{
    while (m_pos < m_source.size()) {
        const char c = m_source[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++m_pos;
        } else if (c == '#') {
            // A '#' is taken as a directive wherever it appears between tokens. Directive stops at
            // the '\n', leaving it for the branch above so m_line stays right.
            Directive(m_line);
        } else if (m_source.compare(m_pos, 2, "//") == 0) {
            // Stops on the newline rather than past it, so the line is still counted.
            m_pos = m_source.find('\n', m_pos);
            if (m_pos == std::string::npos) m_pos = m_source.size();
        } else {
            return;
        }
    }
}

// Consumes one '#' line: a definition, an included header's definitions, or a comment.
void Lexer::Directive(int line)
{
    size_t end = m_source.find('\n', m_pos);
    if (end == std::string::npos) end = m_source.size();
    std::istringstream text(m_source.substr(m_pos, end - m_pos));
    // The position moves to the end of the line first, so the whole line is consumed whatever it
    // holds.
    m_pos = end;
    std::string word;
    text >> word;
    if (word == "#define") {
        std::string name, value;
        text >> name;
        // The value is the rest of the line, so "#define IDC_OK 1" gives name IDC_OK and value "
        // 1".
        std::getline(text, value);
        long long number;
        if (name.empty() || !IsNameStart(name[0]) || !ParseNumber(value, &number))
            Fail(line, "expected #define NAME number");
        m_defines[name] = number;
    } else if (word == "#include") {
        std::string path;
        text >> path;
        if (path.size() < 2 || path.front() != '"' || path.back() != '"') Fail(line, "expected #include \"file\"");
        // The header is looked up relative to the script's own directory, not the working
        // directory.
        ReadHeaderDefines(DirectoryOf(m_file) + path.substr(1, path.size() - 2), line);
    }
}

// A header shared with C++ code: its numeric #defines become names; everything else is skipped.
void Lexer::ReadHeaderDefines(const std::string& path, int line)
{
    // Headers are not followed further: an #include inside the header is skipped like any other
    // line.
    std::string source;
    if (!ReadWhole(path, &source)) Fail(line, "cannot open included " + path);
    // Recorded even when the header yields no definitions, so it still counts as a dependency.
    m_included.push_back(path);
    std::istringstream lines(source);
    for (std::string text; std::getline(lines, text);) {
        std::istringstream words(text);
        std::string word, name, value;
        // Both words must be read, so name is never empty when name[0] is tested. A macro such as
        // "#define F(x) x" is dropped quietly because its value does not parse as a number.
        if (!(words >> word >> name) || word != "#define" || !IsNameStart(name[0])) continue;
        std::getline(words, value);
        long long number;
        if (ParseNumber(value, &number)) m_defines[name] = number;
    }
}

// Entered with m_pos on the opening quote; the loop starts just past it and returns with m_pos
// past the closing one.
Token Lexer::ReadText(int line)
{
    Token token{Token::Text, {}, 0, line};
    for (++m_pos; m_pos < m_source.size(); ++m_pos) {
        char c = m_source[m_pos];
        if (c == '"') {
            ++m_pos;
            return token;
        }
        // A text cannot span lines: a raw newline ends the loop and reaches the unterminated
        // error.
        if (c == '\n') break;
        if (c != '\\') {
            token.text.push_back(c);
            continue;
        }
        // A backslash as the last character of the file also counts as unterminated.
        if (++m_pos >= m_source.size()) break;
        switch (c = m_source[m_pos]) {
        case 'n': token.text.push_back('\n'); break;
        case 'r': token.text.push_back('\r'); break;
        case 't': token.text.push_back('\t'); break;
        case '\\': case '"': token.text.push_back(c); break;
        case 'u': {
            const std::string hex = m_source.substr(m_pos + 1, 4);
            char* end = nullptr;
            const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
            if (hex.size() != 4 || *end != '\0') Fail(line, "expected \\uXXXX");
            token.text.append(platform::Narrow(std::u16string(1, static_cast<char16_t>(cp))));
            m_pos += 4;
            break;
        }
        default: Fail(line, std::string("unknown escape \\") + c);
        }
    }
    // Reached on a raw newline or the end of the source.
    Fail(line, "unterminated text");
}

Token Lexer::Scan()
{
    SkipSpaceAndComments();
    // The line is taken after skipping, so each token carries the line it starts on.
    const int line = m_line;
    if (m_pos >= m_source.size()) return Token{Token::End, {}, 0, line};
    const char c = m_source[m_pos];
    if (c == '"') return ReadText(line);
    if (IsNameStart(c)) {
        const size_t start = m_pos;
        while (m_pos < m_source.size() && IsNameChar(m_source[m_pos])) ++m_pos;
        return Token{Token::Name, m_source.substr(start, m_pos - start), 0, line};
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
        char* end = nullptr;
        // Unlike ParseNumber no suffix is allowed here: "10L" and "12ab" both reach the
        // malformed-number error, while "0x1F" gives 31 with text "0x1F".
        const long long value = std::strtoll(m_source.c_str() + m_pos, &end, 0);
        const size_t length = static_cast<size_t>(end - (m_source.c_str() + m_pos));
        m_pos += length;
        if (m_pos < m_source.size() && IsNameChar(m_source[m_pos])) Fail(line, "malformed number");
        return Token{Token::Number, m_source.substr(m_pos - length, length), value, line};
    }
    // Every other character is a one-character Punct token, such as ',' or '{'; a byte of
    // multi-byte UTF-8 outside quotes becomes a token of its own.
    ++m_pos;
    return Token{Token::Punct, std::string(1, c), 0, line};
}

}  // namespace rc
