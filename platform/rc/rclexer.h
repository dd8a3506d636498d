// The tokens of a resource script: names, numbers, quoted texts and punctuation, with the
// preprocessor lines rcgen understands (#define NAME number, #include "header" for its defines).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rc {

struct Token {
    enum Kind { End, Name, Number, Text, Punct } kind = End;
    std::string text;  // a name, a punctuation character, or a quoted text (UTF-8, unescaped)
    long long number = 0;
    int line = 0;
};

class Lexer {
public:
    // Exits with a message when the file cannot be read.
    explicit Lexer(const std::string& file);

    Token Next();
    const Token& Peek();
    // The value of a #define'd name; false when none.
    bool Lookup(const std::string& name, long long* value) const;
    [[noreturn]] void Fail(int line, const std::string& what) const;
    const std::string& File() const { return m_file; }
    // The headers read through #include, for the build's dependency list.
    const std::vector<std::string>& Included() const { return m_included; }

private:
    Token Scan();
    void SkipSpaceAndComments();
    void Directive(int line);
    Token ReadText(int line);
    void ReadHeaderDefines(const std::string& path, int line);

    std::string m_file;
    std::string m_source;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_peeked = false;
    Token m_next;
    std::map<std::string, long long> m_defines;
    std::vector<std::string> m_included;
};

}  // namespace rc
