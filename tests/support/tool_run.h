// Runs the built quire tool as a user would, without a shell: the arguments reach it as
// they are, whatever spaces or quotes a path holds.
#pragma once

#include <string>
#include <vector>

namespace quire_test {

struct ToolRun {
    int status = -1;  // the exit status, or -1 when the tool did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs build/host/quire with the arguments. Each "NAME=value" of environment is set for the
// run in place of the test's own value of NAME; standard input reads the file stdin_path
// when one is given, and standard output goes to the file stdout_path (/dev/full, say)
// instead of ToolRun::out when one is given. A tool that cannot be started fails the test.
ToolRun RunQuire(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {},
                 const std::string& stdin_path = {}, const std::string& stdout_path = {});
// The same for another program (a copy of the tool, say).
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {},
                   const std::string& stdin_path = {}, const std::string& stdout_path = {});

}  // namespace quire_test
