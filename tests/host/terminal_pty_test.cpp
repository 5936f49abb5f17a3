// The Terminal in a real pseudo-terminal: a child process owns the slave side
// as its controlling terminal, the test drives the master side as a user's
// terminal would (typing bytes, resizing) and reads what the child draws.
#include "host/linux/linux_pc.h"
#include "host/linux/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <cstring>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char ENTER[] = "\x1b[?1049h\x1b[?1007h\x1b[?7l";
constexpr char LEAVE[] = "\x1b[?7h\x1b[?1007l\x1b[?1049l";

// A child process on a pty; `report` is a pipe for the child's findings.
class PtyChild {
  public:
    PtyChild(int rows, int columns, const std::function<void(int report_fd)>& body) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        report_ = fds[0];
    }
    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
        if (report_ >= 0)
            close(report_);
    }

    bool started() const { return pid_ > 0; }
    int master() const { return master_; }

    void type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

    void resize(int rows, int columns) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &ws);
    }

    // Reads the child's drawing until `text` has appeared (or 5 s pass).
    bool read_until(const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            if (output_.find(text) != std::string::npos)
                return true;
            pump(10);
        }
        return output_.find(text) != std::string::npos;
    }

    // Reads one line the child wrote to its report pipe, draining the pty meanwhile.
    std::string report_line() {
        std::string line;
        for (int i = 0; i < 500; ++i) {
            pollfd p{report_, POLLIN, 0};
            pump(0);
            if (poll(&p, 1, 10) > 0) {
                char c;
                if (read(report_, &c, 1) != 1)
                    break;
                if (c == '\n')
                    return line;
                line.push_back(c);
            }
        }
        return line;
    }

    // Waits for the child to end; its wait status.
    int wait() {
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            pump(0);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                pump(0);
                return status;
            }
            usleep(10000);
        }
        return -1;
    }

    const std::string& output() const { return output_; }

  private:
    void pump(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, timeout_ms) > 0) {
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            output_.append(buffer, static_cast<std::size_t>(n));
            timeout_ms = 0;
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int report_ = -1;
    bool reaped_ = false;
    std::string output_;
};

void report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
}

bool modes_restored(const termios& before) {
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    return after.c_lflag == before.c_lflag && after.c_iflag == before.c_iflag &&
           after.c_oflag == before.c_oflag;
}

TEST(TerminalPty, EntersTheAlternateScreenAndLeavesItAsFound) {
    PtyChild child(25, 80, [](int fd) {
        termios before{};
        tcgetattr(STDIN_FILENO, &before);
        {
            host::Terminal terminal;
            report(fd, terminal.ok() ? "ok" : "not ok");
            termios raw{};
            tcgetattr(STDIN_FILENO, &raw);
            report(fd, (raw.c_lflag & (ECHO | ICANON | ISIG)) == 0 ? "raw" : "cooked");
            host::Terminal second;  // only one at a time
            report(fd, second.ok() ? "second ok" : "second refused");
        }
        report(fd, modes_restored(before) ? "restored" : "not restored");
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.report_line(), "ok");
    EXPECT_EQ(child.report_line(), "raw");
    EXPECT_EQ(child.report_line(), "second refused");
    EXPECT_EQ(child.report_line(), "restored");
    const int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status));
    const std::size_t enter = child.output().find(ENTER);
    const std::size_t leave = child.output().find(LEAVE);
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(enter, leave);
}

// The Linux console has no alternate screen: the viewer's screen is blanked
// in the console's own colours when the program ends.
TEST(TerminalPty, OnTheLinuxConsoleTheScreenIsLeftBlankWithItsOwnCursor) {
    PtyChild child(25, 80, [](int fd) {
        termios before{};
        tcgetattr(STDIN_FILENO, &before);
        {
            host::Terminal terminal(host::terminal_traits("linux", nullptr));
            report(fd, terminal.ok() ? "ok" : "not ok");
        }
        report(fd, modes_restored(before) ? "restored" : "not restored");
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.report_line(), "ok");
    EXPECT_EQ(child.report_line(), "restored");
    EXPECT_TRUE(WIFEXITED(child.wait()));
    const std::string& out = child.output();
    EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[?1007"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0m\x1b[?25h\x1b[?0c\x1b[r\x1b[?7h\x1b[H\x1b[2J"), std::string::npos);
}

TEST(TerminalPty, SigintRestoresTheTerminalAndStillEndsTheProgram) {
    PtyChild child(25, 80, [](int fd) {
        host::Terminal terminal;
        report(fd, "ready");
        pause();
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.report_line(), "ready");
    termios raw{};
    tcgetattr(child.master(), &raw);
    EXPECT_EQ(raw.c_lflag & ECHO, 0u);
    // Find the child through the pty's foreground process group.
    const pid_t group = tcgetpgrp(child.master());
    ASSERT_GT(group, 0);
    kill(group, SIGINT);
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_NE(child.output().find(LEAVE), std::string::npos);
    termios after{};
    tcgetattr(child.master(), &after);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
}

// A program gone wrong still gives the terminal back before it ends: an
// exception nobody catches (its name then shows on the user's screen), an
// abort, a fault.
TEST(TerminalPty, AFaultOrAnUncaughtExceptionGivesTheTerminalBack) {
    struct Case {
        const char* name;
        void (*go_wrong)();
        const char* said_after;
    };
    const Case cases[] = {
        {"uncaught exception",
         [] {
             try {
                 throw std::bad_alloc();
             } catch (...) {
                 std::terminate();
             }
         },
         "std::bad_alloc"},
        {"abort", [] { std::abort(); }, ""},
        {"segmentation fault", [] { raise(SIGSEGV); }, ""},
        {"bus error", [] { raise(SIGBUS); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyChild child(25, 80, [&](int fd) {
            host::Terminal terminal;
            report(fd, "ready");
            c.go_wrong();
        });
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.report_line(), "ready");
        const int status = child.wait();
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::size_t leave = child.output().find(LEAVE);
        EXPECT_NE(leave, std::string::npos);
        if (leave != std::string::npos) {
            EXPECT_NE(child.output().find(c.said_after, leave), std::string::npos);
        }
        termios after{};
        tcgetattr(child.master(), &after);
        EXPECT_NE(after.c_lflag & ECHO, 0u);
        EXPECT_NE(after.c_lflag & ICANON, 0u);
    }
}

// SIGTERM and SIGHUP end the input: the waiting read gives Escape, as when
// the terminal's input ends, so the viewer ends through its own shutdown;
// a repeat does not cut that short.
TEST(TerminalPty, SigtermAndSighupEndTheInputSoTheProgramShutsDownItself) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        PtyChild child(25, 80, [](int fd) {
            {
                host::Terminal terminal;
                host::LinuxPc machine(terminal.machine_config());
                terminal.attach(machine);
                report(fd, "ready");
                char text[16];
                std::snprintf(text, sizeof text, "%04X", machine.bios_read_key(0x10));
                report(fd, text);
                report(fd, "shutting down");
                usleep(100000);  // a second signal arrives during the shutdown
                report(fd, machine.bios_read_key(0x10) == 0x011B ? "escape again" : "a key");
            }
            report(fd, "ended");
        });
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.report_line(), "ready");
        const pid_t group = tcgetpgrp(child.master());
        ASSERT_GT(group, 0);
        kill(group, signal_number);
        EXPECT_EQ(child.report_line(), "011B");
        EXPECT_EQ(child.report_line(), "shutting down");
        kill(group, signal_number);
        EXPECT_EQ(child.report_line(), "escape again");
        EXPECT_EQ(child.report_line(), "ended");
        const int status = child.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_NE(child.output().find(LEAVE), std::string::npos);
        termios after{};
        tcgetattr(child.master(), &after);
        EXPECT_NE(after.c_lflag & ECHO, 0u);
    }
}

// Keys typed at the terminal reach the BIOS keyboard buffer decoded, the
// screen is drawn before each wait, and a resize below 80x25 shows the notice.
TEST(TerminalPty, KeysScreenAndResize) {
    PtyChild child(30, 100, [](int fd) {
        // tmux: blanks are written, except outside the model.
        host::Terminal terminal(host::terminal_traits("tmux-256color", nullptr));
        host::LinuxPc machine(terminal.machine_config());
        terminal.attach(machine);
        report(fd, std::to_string(machine.screen_rows()));
        machine.bios_set_cursor_position(0, 0, 0);
        const char* hello = "Hello \xc9\xcd\xbb";
        for (const char* p = hello; *p; ++p) {
            machine.bios_set_cursor_position(0, 2, static_cast<std::uint8_t>(p - hello));
            machine.bios_write_char_attr(static_cast<std::uint8_t>(*p), 0x1F, 1);
        }
        for (int i = 0; i < 6; ++i) {
            const std::uint16_t word = machine.bios_read_key(0x10);
            char text[16];
            std::snprintf(text, sizeof text, "%04X %d", word,
                          (machine.bios_byte(pc::BDA_KEYBOARD_FLAGS) & pc::KEYBOARD_FLAG_INSERT) ? 1 : 0);
            report(fd, text);
        }
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.report_line(), "30");  // the whole height at start
    child.type("\x1b[1;5F");               // Ctrl+End
    EXPECT_EQ(child.report_line(), "75E0 0");
    EXPECT_TRUE(child.read_until("Hello \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"));
    child.type("\x1b[2~");  // Ins
    EXPECT_EQ(child.report_line(), "52E0 1");
    child.type("\x1b");  // a lone Escape, after the timeout
    EXPECT_EQ(child.report_line(), "011B 1");
    child.resize(20, 60);
    EXPECT_TRUE(child.read_until("this one has 60 columns and 20 rows"));
    EXPECT_TRUE(child.read_until("press Q"));
    child.type(
        "\x1b"
        "f");  // Alt+F in one read, held while the notice is up
    child.resize(25, 80);
    // The screen took the new size, and the program waiting for a key is told
    // before the held key comes.
    EXPECT_EQ(child.report_line(), "FF00 1");
    EXPECT_EQ(child.report_line(), "2100 1");
    child.type("\xc3\xa9");
    EXPECT_EQ(child.report_line(), "0082 1");
    EXPECT_TRUE(WIFEXITED(child.wait()));
    EXPECT_EQ(child.output().find("\x1b[2J"), std::string::npos);  // never a whole-screen erase
}

// Below 80 by 24 the notice stays up and keys wait behind it, except Q and
// Escape, which end the program's input as a closed terminal does.
TEST(TerminalPty, AtTheSmallTerminalNoticeQLeavesAndOtherKeysWait) {
    for (const char* leave : {"q", "\x1b"}) {
        PtyChild child(20, 70, [](int fd) {
            host::Terminal terminal(host::terminal_traits("xterm", nullptr));
            host::LinuxPc machine(terminal.machine_config());
            terminal.attach(machine);
            const std::uint16_t word = machine.bios_read_key(0x10);
            char text[32];
            std::snprintf(text, sizeof text, "%04X %s", word, machine.input_ended() ? "ended" : "going");
            report(fd, text);
        });
        ASSERT_TRUE(child.started());
        EXPECT_TRUE(child.read_until("press Q"));
        child.type("x\x1b[B");  // held
        child.type(leave);
        EXPECT_EQ(child.report_line(), "011B ended");
        EXPECT_TRUE(WIFEXITED(child.wait()));
    }
}

// A resize whose SIGWINCH never comes (held blocked here, as when the size
// changed before anyone could be told): the next key typed at the notice
// finds the new size, the screen is drawn and the key goes on.
TEST(TerminalPty, AKeyAtTheNoticeFindsASizeNoSignalToldOf) {
    PtyChild child(20, 70, [](int fd) {
        sigset_t resize;
        sigemptyset(&resize);
        sigaddset(&resize, SIGWINCH);
        sigprocmask(SIG_BLOCK, &resize, nullptr);
        host::Terminal terminal(host::terminal_traits("xterm", nullptr));
        host::LinuxPc machine(terminal.machine_config());
        terminal.attach(machine);
        report(fd, "started");
        const std::uint16_t word = machine.bios_read_key(0x10);
        char text[32];
        std::snprintf(text, sizeof text, "%04X %dx%d", word, machine.screen_columns(), machine.screen_rows());
        report(fd, text);
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.report_line(), "started");
    EXPECT_TRUE(child.read_until("press Q"));
    child.resize(25, 80);
    child.type("x");
    EXPECT_EQ(child.report_line(), "2D78 80x25");
    EXPECT_TRUE(WIFEXITED(child.wait()));
}

}  // namespace
