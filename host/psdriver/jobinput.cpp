/*
 * Turns the user's inputs into one PostScript file for the job. Prepare runs each input through
 * Convert, which sniffs its first 64 KiB. PostScript passes through as its own path, text goes
 * through TextToPostScript, PDF goes through Ghostscript's ps2write, and anything else is refused.
 * Several parts are then joined by one more Ghostscript run. Standard input and every converted or
 * joined file are temporaries recorded by Temporary and unlinked by the destructor, so Path stays
 * valid only while the JobInput lives.
 */
#include "jobinput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "psdriver.h"
#include "subprocess.h"
#include "textdoc.h"

namespace psdriver {

const char kStandardInput[] = "-";

namespace {

constexpr size_t kSniffSize = 64 * 1024;  // the bytes a document's kind is told from

enum class Kind { PostScript, Pdf, Text, Other };

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// What a document is, from its first bytes: text is UTF-8 (or ASCII) without control
// characters other than tab, line ends and form feed.
Kind KindOf(const std::string& head)
{
    // A PDF header must open the buffer; PostScript may start with "%!" or with a leading Ctrl-D
    // byte before it.
    if (head.rfind("%PDF-", 0) == 0) return Kind::Pdf;
    if (head.rfind("%!", 0) == 0 || head.rfind("\x04%!", 0) == 0) return Kind::PostScript;
    size_t i = 0;
    while (i < head.size()) {
        const unsigned char c = static_cast<unsigned char>(head[i]);
        // Any other control byte, such as a NUL in a binary file, makes the whole input Other.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return Kind::Other;
        if (c == 0x7F) return Kind::Other;
        // Lead-byte length: 0xC3 gives 1 continuation byte, 0xE2 gives 2 and 0xF0 gives 3; a lone
        // continuation byte (0x80–0xBF) or 0xF8 and above gets 9, meaning invalid.
        size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (more == 9) return Kind::Other;
        // With 10 bytes sniffed, a three-byte lead at index 8 would need index 10, so the scan
        // stops there and the head counts as text.
        if (i + more >= head.size()) break;  // a character cut by the sniffed length
        for (++i; more > 0; --more, ++i)
            if ((static_cast<unsigned char>(head[i]) & 0xC0) != 0x80) return Kind::Other;
    }
    return Kind::Text;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for the document's title comment: control characters would end the comment.
std::string PrintableName(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name;
}

std::string TemporaryDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return dir && *dir ? dir : "/tmp";
}

// Ghostscript's first complaint about a document, or empty when it has none.
std::string FirstError(const std::string& log)
{
    const size_t at = log.find("Error");
    if (at == std::string::npos) return {};
    // Takes the whole line holding the first "Error", then strips leading asterisks and spaces, so
    // "   **** Error: x" becomes "Error: x".
    const size_t begin = log.rfind('\n', at), end = log.find('\n', at);
    std::string line = log.substr(begin == std::string::npos ? 0 : begin + 1,
                                  (end == std::string::npos ? log.size() : end) - (begin == std::string::npos ? 0 : begin + 1));
    while (!line.empty() && (line.front() == '*' || line.front() == ' ')) line.erase(0, 1);
    return line;
}

}  // namespace

JobInput::~JobInput()
{
    // Every file made by Temporary is removed here, including the converted or joined file that
    // Path returns.
    for (const std::string& path : m_temporaries) unlink(path.c_str());
}

bool JobInput::Temporary(std::string* path, std::string* error)
{
    std::string name = TemporaryDirectory() + "/lumeno-input-XXXXXX";
    // mkstemp fills in the six X's in place and creates the file, which reserves the name; the
    // descriptor is closed because callers reopen the path with fopen.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = "cannot make a temporary file in " + TemporaryDirectory() + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    m_temporaries.push_back(name);
    *path = name;
    return true;
}

// One input as a PostScript file of its own (the input itself when it is PostScript).
bool JobInput::Convert(const std::string& input, double width, double height, std::string* ps, std::string* error)
{
    std::string path = input;
    const std::string shown = input == kStandardInput ? "standard input" : "\"" + input + "\"";
    if (input == kStandardInput) {
        // Standard input is kept in a file: its kind is read first, its pages maybe more than once.
        if (!Temporary(&path, error)) return false;
        File out(std::fopen(path.c_str(), "wb"), std::fclose);
        char buf[65536];
        size_t n = 0;
        // Copies until EOF or a short write; a failed open skips the loop and is caught by the
        // check below.
        while (out && (n = std::fread(buf, 1, sizeof buf, stdin)) > 0)
            if (std::fwrite(buf, 1, n, out.get()) != n) break;
        if (!out || std::ferror(stdin) || std::ferror(out.get()) || std::fflush(out.get()) != 0) {
            *error = "cannot keep standard input in " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *error = "cannot read " + shown + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = "cannot print " + shown + ": it is a directory";
        return false;
    }
    File in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) {
        *error = "cannot read " + shown + ": " + std::strerror(errno);
        return false;
    }
    std::string head(kSniffSize, '\0');
    // head shrinks to the bytes actually read, so a short file is sniffed whole.
    head.resize(std::fread(head.data(), 1, head.size(), in.get()));
    if (head.empty()) {
        *error = "cannot print " + shown + ": it is empty";
        return false;
    }
    switch (KindOf(head)) {
    case Kind::PostScript:
        *ps = path;
        return true;
    case Kind::Text: {
        if (!Temporary(ps, error)) return false;
        File out(std::fopen(ps->c_str(), "wb"), std::fclose);
        // The sniff has consumed up to 64 KiB; rewinding lets the converter read from the start.
        std::rewind(in.get());
        if (!out || !TextToPostScript(in.get(), out.get(), width, height) || std::fflush(out.get()) != 0) {
            *error = "cannot convert " + shown + " to PostScript: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    case Kind::Pdf: {
        if (!Temporary(ps, error)) return false;
        std::string log;
        // Either a non-zero status or an "Error" line in the log refuses the PDF.
        const int status = RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ps2write",
                                       "-sOutputFile=" + GsOutputPath(*ps), GsInputPath(path)},
                                      &log);
        const std::string why = FirstError(log);
        if (status != 0 || !why.empty()) {
            *error = "cannot print " + shown + ": Ghostscript cannot read the PDF (" +
                     (why.empty() ? "exit status " + std::to_string(status) : why) + ")";
            return false;
        }
        return true;
    }
    case Kind::Other: break;
    }
    *error = "cannot print " + shown + ": it is neither PostScript, PDF nor plain text";
    return false;
}

bool JobInput::Prepare(const std::vector<std::string>& inputs, double width, double height, std::string* error)
{
    if (inputs.empty()) {
        // With no inputs the bundled sample is printed; nothing is converted and no temporary is
        // made.
        m_path = DataDirectory() + "sample.ps";
        m_title = "sample.ps";
        return true;
    }
    // The title comes from the first input only; "docs/report.pdf" gives "report.pdf".
    m_title = inputs.front() == kStandardInput ? "(stdin)" : PrintableName(FileName(inputs.front()));
    std::vector<std::string> parts;
    for (const std::string& input : inputs) {
        std::string ps;
        // The first refused input stops the job; temporaries made so far are left for the
        // destructor.
        if (!Convert(input, width, height, &ps, error)) return false;
        parts.push_back(ps);
    }
    if (parts.size() == 1) {
        m_path = parts.front();
        return true;
    }
    // Several documents become one: Ghostscript rewrites them as one document of all their pages.
    if (!Temporary(&m_path, error)) return false;
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ps2write",
                                     "-sOutputFile=" + GsOutputPath(m_path)};
    // Parts are passed in input order, so the joined document's pages follow the order the inputs
    // were given.
    for (const std::string& part : parts) argv.push_back(GsInputPath(part));
    std::string log;
    const int status = RunProgram(argv, &log);
    if (status != 0 || !FirstError(log).empty()) {
        *error = "Ghostscript cannot join the documents (" + (FirstError(log).empty() ? "exit status " + std::to_string(status) : FirstError(log)) + ")";
        return false;
    }
    return true;
}

}  // namespace psdriver
