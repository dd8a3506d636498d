// Runs a program to its end and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// input goes to its standard input; without input, standard input is /dev/null.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "");

// Runs build/bin/lumeno with the arguments.
ProcessResult RunLumeno(const std::vector<std::string>& args, const std::string& input = "");

// Starts build/bin/lumeno with the arguments and its output discarded, without waiting for it:
// for tests that kill it. Its pid, or -1.
int StartLumeno(const std::vector<std::string>& args);

}  // namespace testsupport
