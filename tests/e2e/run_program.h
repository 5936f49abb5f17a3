// The end-to-end tests start tmux and the built programs without a shell:
// run_program runs one command and gives its standard output once it ends;
// given an input, it also feeds that to standard input and keeps the exit
// code, standard error going with standard output.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace e2e {

inline std::string run_program(const std::vector<std::string>& argv) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(ends[1]);
    std::string out;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

struct Finished {
    int exit_code = -1;
    std::string output;
};

// Runs program with argv, feeding input on standard input and keeping what
// it writes to standard output. No shell is involved.
inline Finished run_program(const std::vector<std::string>& argv, const std::string& input) {
    Finished finished;
    int in_pipe[2];
    int out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0)
        return finished;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (spawned == 0) {
        if (!input.empty()) {
            const ssize_t ignored = write(in_pipe[1], input.data(), input.size());
            (void)ignored;
        }
    }
    close(in_pipe[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(out_pipe[0], buffer, sizeof buffer)) > 0;) {
        finished.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out_pipe[0]);
    if (spawned != 0)
        return finished;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        finished.exit_code = WEXITSTATUS(status);
    return finished;
}

}  // namespace e2e
