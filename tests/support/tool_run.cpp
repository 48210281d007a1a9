/*
 * Starts a program with its own arguments, environment and redirections, collects what it prints,
 * and waits for its exit status. RunQuire only fills in the tool's path; RunProgram does the work,
 * with Drain reading the pipes before the wait. Failures to set up or start are reported as test
 * failures, and the returned status then stays -1.
 */
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "tests/support/paths.h"

extern char** environ;

namespace quire_test {
namespace {

// The test's environment with the overrides put in place of the names they set.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // The name keeps its equals sign, so that only whole names match: an override HOME=/tmp
        // replaces HOME=/root but leaves HOMEPAGE=x alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || o.compare(0, name.size(), name) == 0;
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), overrides.begin(), overrides.end());
    return out;
}

// The pointers borrow from strings, which must stay alive and unchanged until the spawn. The
// closing null ends the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Reads both pipes to their end together, so that a full one never stalls the tool.
void Drain(int out_fd, int err_fd, ToolRun& run) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up is still read from, since bytes may remain in the pipe; only a read of 0
            // marks the end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so the other pipe can go on alone. The
                // descriptor itself is closed by RunProgram.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ToolRun RunQuire(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::string& stdin_path, const std::string& stdout_path) {
    return RunProgram(BinaryPath("host/quire"), args, environment, stdin_path, stdout_path);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment, const std::string& stdin_path,
                   const std::string& stdout_path) {
    ToolRun run;
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = EnvironmentWith(environment);
    std::vector<char*> argv = Pointers(argv_strings);
    std::vector<char*> envp = Pointers(env_strings);

    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps the original pipe ends out of the program; the copies made by adddup2
    // stay open in it.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        close(out_pipe[0]);
        close(out_pipe[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_path.empty())
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    if (!stdin_path.empty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdin_path.c_str(), O_RDONLY, 0);
    pid_t pid = 0;
    // No PATH search takes place: program must be a path.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The write ends must be closed here before Drain, or the pipes would never reach their end.
    // With stdout_path set, nothing else holds the output pipe, so it ends at once and run.out
    // stays empty.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0) {
        // posix_spawn returns the error number rather than setting errno.
        ADD_FAILURE() << "cannot run " << argv_strings[0] << ": " << std::strerror(spawned);
    } else {
        Drain(out_pipe[0], err_pipe[0], run);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal has no exit status and is reported as -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    return run;
}

}  // namespace quire_test
