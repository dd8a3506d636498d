// The documents of a job as the driver host reads them: one DSC PostScript file made of what
// the user gave (PostScript as it is; PDF and several files through Ghostscript; plain text
// through our own converter; standard input first copied). Anything else is refused before a
// job exists.
#pragma once

#include <string>
#include <vector>

namespace psdriver {

// Names standard input among the inputs.
extern const char kStandardInput[];

class JobInput {
public:
    JobInput() = default;
    ~JobInput();
    JobInput(const JobInput&) = delete;
    JobInput& operator=(const JobInput&) = delete;

    // Makes the PostScript of the inputs (none: the bundled sample) for paper of width x
    // height points (text pages). False with the reason, naming the input, on refusal.
    bool Prepare(const std::vector<std::string>& inputs, double width, double height, std::string* error);
    const std::string& Path() const { return m_path; }
    const std::string& Title() const { return m_title; }

private:
    bool Convert(const std::string& input, double width, double height, std::string* ps, std::string* error);
    bool Temporary(std::string* path, std::string* error);
    std::string m_path, m_title;
    std::vector<std::string> m_temporaries;
};

}  // namespace psdriver
