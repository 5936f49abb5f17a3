/* key_latency [options] KEYS COMMAND [ARGS...]: the time from a key to the
 * last byte of the frame it brings, for a program in a pseudo-terminal.
 *
 * Starts COMMAND in a new pseudo-terminal, waits for its first screen to
 * settle, types the setup bytes (-s) and waits again, then presses the
 * keys of KEYS (names separated by commas, taken in turn) one at a time.
 * After each key it reads until the program has been quiet for the quiet
 * time (-q): the key's latency is from just before the key was written to
 * the arrival of the last byte before that quiet, so the quiet time itself
 * is never counted (the first byte is waited for up to 2 s, so that a slow
 * frame is not taken for the next key's). Prints one line per key name:
 *
 *     NAME  median-ms  p99-ms  mean-bytes  presses
 *
 * Options: -r ROWS, -c COLUMNS (default 25 by 80), -n presses of each name
 * (default 100), -w unmeasured presses first (default 2 of each), -q quiet
 * milliseconds (default 40), -s setup bytes (C escapes \r \n \e \\) and
 * -Q the quiet that ends the setup (default 500: longer where a program
 * goes quiet while it works, as less counting lines at its first End);
 * -o FILE appends each press as "NAME ms bytes", for runs to be merged.
 * Key names: Down Up PgDn PgUp Home End Right Left, NAME=TEXT for a key
 * typed as TEXT (End=G for a program that takes G for End), or any other
 * text, typed as it is. Arrows and Home/End follow the cursor-key mode the
 * program asks for, as a terminal's do. compare_tools.sh builds and runs
 * it for the viewer and for less alike; it is a figure for a report, and
 * asserts nothing. */
#define _GNU_SOURCE
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { MAX_NAMES = 16, MAX_PRESSES = 100000 };

struct Key {
    const char* name;
    const char* normal;
    const char* application; /* after the program asked for ESC [ ? 1 h */
};

static const struct Key NAMED_KEYS[] = {
    {"Down", "\x1b[B", "\x1bOB"},   {"Up", "\x1b[A", "\x1bOA"},     {"Right", "\x1b[C", "\x1bOC"},
    {"Left", "\x1b[D", "\x1bOD"},   {"Home", "\x1b[H", "\x1bOH"},   {"End", "\x1b[F", "\x1bOF"},
    {"PgDn", "\x1b[6~", "\x1b[6~"}, {"PgUp", "\x1b[5~", "\x1b[5~"},
};

static int application_keys = 0;
static size_t frame_bytes = 0;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Notes the cursor-key mode in output; a mode sequence split across two
 * reads is missed, which only makes the next key arrive in the other form. */
static void follow_modes(const char* data, size_t length) {
    for (size_t i = 0; i + 5 <= length; ++i) {
        if (memcmp(data + i, "\x1b[?1h", 5) == 0)
            application_keys = 1;
        else if (memcmp(data + i, "\x1b[?1l", 5) == 0)
            application_keys = 0;
    }
}

/* Reads until `quiet_ms` pass without output (or `limit_ms` in all, or the
 * end); gives the time of the last byte, or `since` when none came. With
 * `first_ms`, the first byte is waited for that long. */
static double read_until_quiet(int terminal, double since, int quiet_ms, double limit_ms, int first_ms) {
    char buffer[65536];
    double last = since;
    frame_bytes = 0;
    for (;;) {
        struct pollfd p = {terminal, POLLIN, 0};
        const int ready = poll(&p, 1, frame_bytes == 0 && first_ms > quiet_ms ? first_ms : quiet_ms);
        if (ready <= 0)
            return last;
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            return last;
        last = now_ms();
        frame_bytes += (size_t)got;
        follow_modes(buffer, (size_t)got);
        if (last - since > limit_ms)
            return last;
    }
}

static void press(int terminal, const char* name) {
    const char* bytes = name;
    const char* given = strchr(name, '=');
    if (given) {
        if (write(terminal, given + 1, strlen(given + 1)) < 0)
            perror("write");
        return;
    }
    for (size_t i = 0; i < sizeof NAMED_KEYS / sizeof NAMED_KEYS[0]; ++i) {
        if (strcmp(name, NAMED_KEYS[i].name) == 0)
            bytes = application_keys ? NAMED_KEYS[i].application : NAMED_KEYS[i].normal;
    }
    if (write(terminal, bytes, strlen(bytes)) < 0)
        perror("write");
}

static char* unescape(const char* text) {
    char* out = malloc(strlen(text) + 1);
    size_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\' || p[1] == 0) {
            out[n++] = *p;
            continue;
        }
        ++p;
        out[n++] = *p == 'r' ? '\r' : *p == 'n' ? '\n' : *p == 'e' ? '\x1b' : *p;
    }
    out[n] = 0;
    return out;
}

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

/* The value below which `share` of the sorted `values` lie (nearest rank). */
static double percentile(const double* values, int count, double share) {
    int rank = (int)(share * count + 0.999999);
    if (rank < 1)
        rank = 1;
    return values[rank > count ? count - 1 : rank - 1];
}

int main(int argc, char** argv) {
    int rows = 25, columns = 80, presses = 100, warmup = 2, quiet_ms = 40, setup_quiet_ms = 500;
    const char* setup = "";
    const char* samples_path = NULL;
    int option;
    while ((option = getopt(argc, argv, "+r:c:n:w:q:s:Q:o:")) != -1) {
        switch (option) {
            case 'r':
                rows = atoi(optarg);
                break;
            case 'c':
                columns = atoi(optarg);
                break;
            case 'n':
                presses = atoi(optarg);
                break;
            case 'w':
                warmup = atoi(optarg);
                break;
            case 'q':
                quiet_ms = atoi(optarg);
                break;
            case 's':
                setup = optarg;
                break;
            case 'Q':
                setup_quiet_ms = atoi(optarg);
                break;
            case 'o':
                samples_path = optarg;
                break;
            default:
                return 2;
        }
    }
    if (argc - optind < 2 || presses < 1 || presses > MAX_PRESSES) {
        fprintf(stderr,
                "usage: key_latency [-r ROWS] [-c COLUMNS] [-n PRESSES] [-w WARMUP] [-q QUIET_MS] "
                "[-s SETUP] [-Q SETUP_QUIET_MS] [-o FILE] KEYS COMMAND [ARGS...]\n");
        return 2;
    }
    char* names[MAX_NAMES];
    int name_count = 0;
    for (char* name = strtok(strdup(argv[optind]), ","); name && name_count < MAX_NAMES;
         name = strtok(NULL, ","))
        names[name_count++] = name;

    struct winsize size = {(unsigned short)rows, (unsigned short)columns, 0, 0};
    struct termios raw;
    memset(&raw, 0, sizeof raw);
    cfmakeraw(&raw);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, NULL, &raw, &size);
    if (child < 0) {
        perror("forkpty");
        return 2;
    }
    if (child == 0) {
        execvp(argv[optind + 1], argv + optind + 1);
        perror("exec");
        _exit(127);
    }
    /* The first screen, then what the setup brings. */
    read_until_quiet(terminal, now_ms(), 500, 120000, 60000);
    if (setup[0]) {
        char* bytes = unescape(setup);
        if (write(terminal, bytes, strlen(bytes)) < 0)
            perror("write");
        read_until_quiet(terminal, now_ms(), setup_quiet_ms, 120000, 60000);
    }
    double* times[MAX_NAMES];
    double bytes_sum[MAX_NAMES] = {0};
    FILE* samples = samples_path ? fopen(samples_path, "a") : NULL;
    for (int k = 0; k < name_count; ++k)
        times[k] = malloc(sizeof(double) * (size_t)presses);
    for (int round = 0; round < warmup + presses; ++round) {
        for (int k = 0; k < name_count; ++k) {
            const double start = now_ms();
            press(terminal, names[k]);
            const double last = read_until_quiet(terminal, start, quiet_ms, 60000, 2000);
            if (round >= warmup) {
                times[k][round - warmup] = last - start;
                bytes_sum[k] += (double)frame_bytes;
                if (samples) {
                    const char* given = strchr(names[k], '=');
                    fprintf(samples, "%.*s %.4f %zu\n",
                            given ? (int)(given - names[k]) : (int)strlen(names[k]), names[k], last - start,
                            frame_bytes);
                }
            }
        }
    }
    if (samples)
        fclose(samples);
    for (int k = 0; k < name_count; ++k) {
        qsort(times[k], (size_t)presses, sizeof(double), compare_doubles);
        const char* given = strchr(names[k], '=');
        if (given)
            *(char*)given = 0;
        printf("%-6s %8.3f %8.3f %9.1f %6d\n", names[k], percentile(times[k], presses, 0.5),
               percentile(times[k], presses, 0.99), bytes_sum[k] / presses, presses);
    }
    /* q leaves both programs; what they send on the way out is read away. */
    press(terminal, "q");
    read_until_quiet(terminal, now_ms(), 200, 2000, 0);
    kill(child, SIGTERM);
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
}
