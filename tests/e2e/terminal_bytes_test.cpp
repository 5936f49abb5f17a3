// Every byte the viewer writes to its terminal, read over a real
// pseudo-terminal for a hostile text and a hostile file name: nothing the
// file holds may reach the terminal as a control. The viewer's own
// sequences are CSI sequences and index/reverse index; every other byte is
// text, and the text holds no C1 control, no format or bidi control.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

// The viewer run on a pseudo-terminal of 80 by 25; all it writes is kept.
class ViewerOnPty {
  public:
    ViewerOnPty(const fs::path& folder, const std::vector<std::string>& arguments) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("TINTARY_COLOR", "Y", 1);
            std::vector<char*> argv;
            std::string program = "./tintary";
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& a : copies)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ViewerOnPty() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }
    bool started() const { return pid_ > 0; }

    // Reads until `text` has been written, for up to 20 s.
    bool read_until(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
            if (!pump(50))
                break;
        return output_.find(text) != std::string::npos;
    }
    void type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
    // Types `first` at once, then q every half second (should a message or
    // a prompt take the first), and reads to the end of the viewer's
    // output; whether it ended.
    bool quit(const std::string& first = "q") {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int turn = 0; std::chrono::steady_clock::now() < until; ++turn) {
            if (turn % 10 == 0)
                type(turn == 0 ? first : "q");
            pump(50);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                while (pump(0)) {
                }
                return true;
            }
        }
        return false;
    }
    const std::string& output() const { return output_; }

  private:
    // False once the terminal has nothing more to give.
    bool pump(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    std::string output_;
};

// Characters a terminal may act on, or that reorder or hide text: C1, the
// format and bidi controls, the line and paragraph separators, the tags.
bool is_forbidden(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x00AD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

std::string hex_around(const std::string& bytes, std::size_t at) {
    std::string text;
    const std::size_t from = at < 8 ? 0 : at - 8;
    for (std::size_t i = from; i < bytes.size() && i < at + 8; ++i) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x ", static_cast<unsigned char>(bytes[i]));
        text += two;
    }
    return text;
}

// The first thing in the terminal's bytes that the viewer itself does not
// send, described; empty when there is none.
std::string first_foreign_control(const std::string& bytes) {
    const std::string csi_finals = "@ABCDEFGHJKLMPSTXZdfhlmnqrtI";
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 < bytes.size() && (bytes[i + 1] == 'D' || bytes[i + 1] == 'M' || bytes[i + 1] == 'H')) {
                i += 2;
                continue;
            }
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[')
                return "ESC not starting a CSI at " + hex_around(bytes, i);
            std::size_t j = i + 2;
            while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' ||
                                        bytes[j] == '?' || bytes[j] == ' ' || bytes[j] == '>'))
                ++j;
            if (j >= bytes.size() || csi_finals.find(bytes[j]) == std::string::npos)
                return "a CSI the viewer does not send at " + hex_around(bytes, i);
            i = j + 1;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            if (b != '\r' && b != '\n' && b != '\b' && b != '\t')
                return "control byte at " + hex_around(bytes, i);
            ++i;
            continue;
        }
        if (b < 0x80) {
            ++i;
            continue;
        }
        // UTF-8, strictly: the terminal reads nothing else as text.
        std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > bytes.size())
            return "a byte that is no UTF-8 at " + hex_around(bytes, i);
        char32_t code = b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return "broken UTF-8 at " + hex_around(bytes, i);
            code = code << 6 | (next & 0x3F);
        }
        if (is_forbidden(code))
            return "forbidden character at " + hex_around(bytes, i);
        i += length;
    }
    return "";
}

struct HostileKind {
    const char* name;
    std::string bytes;
};
void PrintTo(const HostileKind& kind, std::ostream* out) { *out << kind.name; }

// Each kind of control a file may carry, in UTF-8 (so that the text is
// shown as UTF-8) and as raw bytes.
const std::vector<HostileKind>& hostile_kinds() {
    static const std::vector<HostileKind> kinds = {
        {"OscThroughC1",
         "\xC2\x9D"
         "0;pwned\xC2\x9C"},
        {"CsiThroughC1",
         "\xC2\x9B"
         "2J"},
        {"IndNelRi", "\xC2\x84\xC2\x85\xC2\x8D"},
        {"AllOfC1",
         [] {
             std::string all;
             for (int b = 0x80; b <= 0x9F; ++b)
                 all += std::string("\xC2") + static_cast<char>(b);
             return all;
         }()},
        {"RightToLeftOverride",
         "abc\xE2\x80\xAE"
         "def"},
        {"BidiIsolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9"},
        {"WordJoinerAndByteOrderMark",
         "a\xE2\x81\xA0"
         "b\xEF\xBB\xBF"
         "c"},
        {"LineAndParagraphSeparators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c"},
        {"TagCharacters", "\xF3\xA0\x80\x81\xF3\xA0\x81\xA1\xF3\xA0\x81\xBF"},
        {"EscapeSequences",
         "\x1B]0;title\x07\x1B[2J\x1B[31mred\x1B"
         "c"},
        {"RawC1Bytes",
         "\x9B"
         "2J\x9D"
         "0;x\x07"},
    };
    return kinds;
}

class HostileTextOnTerminal : public e2e::EndToEndWith<HostileKind> {
  protected:
    HostileTextOnTerminal() : e2e::EndToEndWith<HostileKind>("tintaray-bytes") {}
    // A UTF-8 text with the hostile bytes in its second line.
    void write_text(const std::string& name, const std::string& hostile) {
        std::ofstream text(folder_ / name, std::ios::binary);
        text << "K\u00f6ln and Caf\u00e9\n" << hostile << "\nthe end\n";
    }
    // Runs the viewer with the arguments until it has drawn `shown` (its
    // legend), then types `keys` and quits; all it wrote is checked.
    void expect_clean_run(const std::vector<std::string>& arguments, const std::string& shown = "=Help",
                          const std::string& keys = "q") {
        ViewerOnPty viewer(folder_, arguments);
        ASSERT_TRUE(viewer.started());
        ASSERT_TRUE(viewer.read_until(shown)) << viewer.output();
        ASSERT_TRUE(viewer.quit(keys));
        EXPECT_EQ(first_foreign_control(viewer.output()), "");
    }
};

TEST_P(HostileTextOnTerminal, TheTextRowsSendNoControl) {
    write_text("hostile.txt", GetParam().bytes);
    expect_clean_run({"hostile.txt"});
}

TEST_P(HostileTextOnTerminal, TheFileNameInTheTitleSendsNoControl) {
    std::string name = "x" + GetParam().bytes + ".txt";
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    write_text(name, "nothing odd here");
    expect_clean_run({name});
}

TEST_P(HostileTextOnTerminal, TheNameOfAMissingFileSendsNoControlInItsMessageOnStandardError) {
    // The message line, then the line on standard error (the same terminal
    // here) once the screen is given back, both name the file.
    std::string name = "gone" + GetParam().bytes + ".txt";
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    ViewerOnPty viewer(folder_, {name});
    ASSERT_TRUE(viewer.started());
    ASSERT_TRUE(viewer.read_until("File not found")) << viewer.output();
    ASSERT_TRUE(viewer.quit());
    EXPECT_NE(viewer.output().find("tintary: gone"), std::string::npos) << viewer.output();
    EXPECT_EQ(first_foreign_control(viewer.output()), "");
}

TEST_P(HostileTextOnTerminal, TextTypedAtThePromptSendsNoControl) {
    // The keystroke parameter types into the find prompt, whose line shows
    // what was typed (the first run answers the colour question, which
    // holds keystrokes back).
    write_text("plain.txt", "nothing odd here");
    expect_clean_run({"plain.txt"});
    std::string typed;
    for (char c : GetParam().bytes)
        if (c != '"' && c != '\x1B' && c != '\x07')
            typed += c;
    expect_clean_run({"plain.txt", "\"f" + typed + "\""}, "Text to Find", "\x1B");
}

// Escape sequences as bad input: the text's own looks are shown, and
// still nothing of them reaches the terminal as a control.
using EscapeFloodOnTerminal = HostileTextOnTerminal;

TEST_P(EscapeFloodOnTerminal, TheTextRowsSendNoControl) {
    write_text("flood.txt", GetParam().bytes);
    expect_clean_run({"flood.txt"});
}

const std::vector<HostileKind>& escape_floods() {
    static const std::vector<HostileKind> floods = {
        {"EndlessSgrSequences",
         [] {
             std::string lines;
             for (int line = 0; line < 200; ++line) {
                 for (int i = 0; i < 200; ++i)
                     lines += "\x1b[3" + std::to_string(i % 8) + ";1m" + static_cast<char>('a' + i % 26);
                 lines += "\n";
             }
             return lines;
         }()},
        {"ASequenceThatNeverEnds",
         "\x1b[31mred\x1b[" + std::string(20000, '1') + "\x1b]0;" + std::string(20000, 'x')},
        {"TenThousandSgrParameters",
         [] {
             std::string many = "\x1b[";
             for (int i = 0; i < 10000; ++i)
                 many += std::to_string(i % 108) + ";";
             return many + "m after";
         }()},
        {"InvalidUtf8AmongEscapes",
         "\xC3\x1b[31m\xA9\xFF\x1b[0m\xE2\x82\x1b]0;t\x07\xC2\x1b[1m\x9B"
         "2J\x1b\xC2\x9D_\b\xC2\x9B"},
        {"OverstrikeOfControls", "\xC2\x9B\b\xC2\x9B\x1b\b\x1b_\b\xE2\x80\xAE"},
    };
    return floods;
}

INSTANTIATE_TEST_SUITE_P(EachFlood, EscapeFloodOnTerminal, ::testing::ValuesIn(escape_floods()),
                         [](const ::testing::TestParamInfo<HostileKind>& kind) { return kind.param.name; });

INSTANTIATE_TEST_SUITE_P(EachKind, HostileTextOnTerminal, ::testing::ValuesIn(hostile_kinds()),
                         [](const ::testing::TestParamInfo<HostileKind>& kind) { return kind.param.name; });

// The scanner itself: what it must refuse and what the viewer may send.
TEST(TerminalBytesScan, RefusesControlsAndAcceptsTheViewersOwnSequences) {
    EXPECT_EQ(first_foreign_control("\x1B[?1049h\x1B[1;1H\x1B[0;37;44mtext\x1B[K\r\n\x1BM\xC3\xA9"), "");
    for (const std::string& bad : {std::string("\xC2\x9B"), std::string("\x1B]0;t\x07"), std::string("\x07"),
                                   std::string("\xE2\x80\xAE"), std::string("\x9B"),
                                   std::string("\x1B"
                                               "c")})
        EXPECT_NE(first_foreign_control("ok" + bad), "") << hex_around(bad, 0);
}

}  // namespace
