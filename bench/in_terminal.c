/* in_terminal KEYS COMMAND [ARGS...]: runs COMMAND in a new pseudo-terminal
 * of 80 by 25, types KEYS into it, throws its output away and ends with
 * its exit code. A lighter stand-in for script(1) in the whole-program
 * timings of compare_tools.sh, which compiles it. */
#include <pty.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: in_terminal KEYS COMMAND [ARGS...]\n");
        return 2;
    }
    struct winsize size = {25, 80, 0, 0};
    /* Raw from the start, so that keys typed before the program sets its
     * own mode arrive as typed (a CR stays a CR). */
    struct termios raw;
    memset(&raw, 0, sizeof raw);
    cfmakeraw(&raw);
    int terminal = -1;
    pid_t child = forkpty(&terminal, NULL, &raw, &size);
    if (child < 0) {
        perror("forkpty");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        perror("exec");
        _exit(127);
    }
    if (argv[1][0] != 0 && write(terminal, argv[1], strlen(argv[1])) < 0)
        perror("write");
    char sink[65536];
    while (read(terminal, sink, sizeof sink) > 0) {
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
