#include "host/linux/linux_pc.h"
#include "host/linux/customizer_console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

struct Pipe {
    int read_end = -1, write_end = -1;
    Pipe() {
        int fds[2];
        if (pipe(fds) == 0)
            read_end = fds[0], write_end = fds[1];
    }
    ~Pipe() {
        if (read_end >= 0)
            close(read_end);
        if (write_end >= 0)
            close(write_end);
    }
    void close_write() {
        close(write_end);
        write_end = -1;
    }
};

std::string drain(int fd) {
    std::string out;
    char buffer[1024];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

void write_dos(pc::PcModel& machine, const std::string& text) {
    machine.dos_write(1, text.data(), static_cast<std::uint32_t>(text.size()));
}

TEST(Console, RedirectedOutputGetsExactlyTheProgramsBytes) {
    Pipe in, out;
    in.close_write();
    const std::string bytes = std::string("\r\nTintaray\r\n \x10 Input  Copy\x07\r\n\xc9\x1b", 31);
    {
        host::CustomizerConsole console(in.read_end, out.write_end, out.write_end);
        host::LinuxPc machine;
        console.attach(machine);
        write_dos(machine, bytes);
    }
    out.close_write();
    EXPECT_EQ(drain(out.read_end), bytes);
}

TEST(Console, KeysComeFromAPipeAndAreNForeverAtItsEnd) {
    Pipe in, out;
    const std::string typed = "Yx\x03\x1b[A";
    ASSERT_EQ(write(in.write_end, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    in.close_write();
    host::CustomizerConsole console(in.read_end, out.write_end, out.write_end);
    host::LinuxPc machine;
    console.attach(machine);
    EXPECT_EQ(machine.bios_read_key(0x10), 0x1559);  // Y
    EXPECT_EQ(machine.bios_read_key(0x10), 0x2D78);  // x
    EXPECT_EQ(machine.bios_read_key(0x10), 0x2E03);  // a 03h byte from a pipe is Ctrl-C as a key
    EXPECT_EQ(machine.bios_read_key(0x10), 0x4800);  // Up, as the console decodes it (84-key word)
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(machine.bios_read_key(0x10), host::WORD_N);
}

TEST(Console, EmptyInputAnswersN) {
    const int null_fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(null_fd, 0);
    Pipe out;
    {
        host::CustomizerConsole console(null_fd, out.write_end, out.write_end);
        host::LinuxPc machine;
        console.attach(machine);
        EXPECT_EQ(machine.bios_read_key(0x10), host::WORD_N);
        EXPECT_EQ(machine.bios_check_key(0x11), -1);  // nothing waits without a read
    }
    close(null_fd);
}

// A terminal on both sides: output readable, keys raw without echo, Ctrl-C
// the terminal's interrupt (the input ends there, so every answer is N), and
// the terminal's modes back afterwards.
TEST(Console, TerminalShowsGlyphsAndReadsKeysWithoutEcho) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(slave, &before);
    {
        host::CustomizerConsole console(slave, slave, slave);
        host::LinuxPc machine;
        console.attach(machine);
        // A bell opening a line rings; one inside a line is its glyph.
        write_dos(machine, "\r\n\x07 \x10 Out\x07\r\n");
        const std::string shown = drain(master);
        EXPECT_EQ(shown,
                  "\r\n\a \xe2\x96\xba Out\xe2\x80\xa2\r\n");  // the line discipline turns \n into CR LF

        const std::string keys = "y\x03y";
        ASSERT_EQ(write(master, keys.data(), keys.size()), 3);
        EXPECT_EQ(machine.bios_read_key(0x10), 0x1579);
        EXPECT_EQ(machine.bios_read_key(0x10), host::WORD_N);
        EXPECT_EQ(machine.bios_read_key(0x10), host::WORD_N);  // nothing after the interrupt counts
        EXPECT_EQ(drain(master), "");                          // no echo
    }
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    close(master);
    close(slave);
}

}  // namespace
