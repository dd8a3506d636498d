// A test with its own store that prints through the lumeno command and runs each job it
// printed through Ghostscript with the printer emulation.
#pragma once

#include <string>
#include <vector>

#include "tempdir.h"

namespace testsupport {

class JobTest : public IsolatedTest {
protected:
    // `lumeno print --output FILE ARGS...`; the job's bytes when the status is 0 (and the job
    // ran cleanly under Ghostscript), else empty. Standard error stays in err_.
    std::string Print(std::vector<std::string> args, int expect = 0);
    // `lumeno ARGS...`, expecting success.
    void Lumeno(const std::vector<std::string>& args);
    // `lumeno printer data set` on the default printer.
    void Data(const std::string& name, const std::string& type, const std::string& value);
    // Gives the test a driver directory of its own, a copy of the build's with this
    // pre-configuration file beside the modules; a later call replaces the file.
    void UsePreConfiguration(const std::string& text);
    void TearDown() override;
    static bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
    static size_t Count(const std::string& s, const std::string& part);

    std::string err_, gs_;

private:
    int jobs_ = 0;
};

}  // namespace testsupport
