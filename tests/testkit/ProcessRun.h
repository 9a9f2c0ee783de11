// Runs the real ironhorn executable and captures what it prints, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// `args` is appended to the executable's path; each argument is single-quoted for the shell.
ProcessResult RunIronhorn(const std::vector<std::string>& args);
std::string IronhornPath();
