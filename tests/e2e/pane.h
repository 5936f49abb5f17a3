// A tmux pane for the end-to-end tests: a private tmux server runs one
// command (through the shell, so it is quoted as a user types it), keys are
// sent to it, and its rows are read back as plain UTF-8 text.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

namespace e2e {

// Under TERM=tmux-256color, tmux's default, the viewer erases blanks, which
// tmux draws in the right colours but capture-pane reports without them; so
// the programs run under TERM=screen-256color, where every blank is written
// and every cell can be read back. (One test looks at the erasing through a
// second tmux.)
inline const std::string WITH_REAL_BLANKS = "export TERM=screen-256color; ";

// How the key legend ends: the viewer's screen is up once it shows.
inline constexpr char LEGEND_END[] = "B(ookmark) Q(uit) ?=Help";

// A private tmux server, named for this test process alone. tmux leaves its
// socket behind when the server ends, so the server is killed and its socket
// removed when this goes, also when the test has failed.
class TmuxServer {
  public:
    explicit TmuxServer(const std::string& prefix)
        : name_(prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(next_++)) {}
    ~TmuxServer() {
        run_program({"tmux", "-L", name_, "kill-server"});
        std::error_code ignored;
        std::filesystem::remove(socket_path(), ignored);
    }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // What `tmux -L` takes.
    const std::string& name() const { return name_; }
    // Where tmux keeps the socket of a server named by -L.
    std::filesystem::path socket_path() const {
        const char* folder = std::getenv("TMUX_TMPDIR");
        const std::filesystem::path base = folder != nullptr && *folder != 0 ? folder : "/tmp";
        return base / ("tmux-" + std::to_string(getuid())) / name_;
    }

  private:
    static inline int next_ = 0;
    std::string name_;
};

// The pane's rows as plain UTF-8 text (capture-pane without -e).
class Pane {
  public:
    Pane(const std::filesystem::path& folder, int rows, int columns = 80)
        : server_("tintary-pane"), socket_(server_.name()), folder_(folder), rows_(rows), columns_(columns) {}

    // The command runs through the shell, so it is quoted as a user types it.
    void start(const std::string& command) {
        run_program({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x",
                     std::to_string(columns_), "-y", std::to_string(rows_), "-c", folder_.string(),
                     WITH_REAL_BLANKS + command});
        run_program({"tmux", "-L", socket_, "set", "-s", "escape-time", "10"});
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> argv = {"tmux", "-L", socket_, "send-keys", "-t", "0"};
        argv.insert(argv.end(), names.begin(), names.end());
        run_program(argv);
    }
    // Typed literally, character by character.
    void text(const std::string& characters) {
        run_program({"tmux", "-L", socket_, "send-keys", "-t", "0", "-l", characters});
    }
    const std::string& socket() const { return socket_; }
    // The window takes a new size, as a user's terminal window does.
    void resize(int rows, int columns) {
        run_program({"tmux", "-L", socket_, "resize-window", "-t", "0", "-x", std::to_string(columns), "-y",
                     std::to_string(rows)});
    }
    // With colours: the rows as capture-pane -e gives them, SGR sequences in.
    std::vector<std::string> rows(bool colours = false) {
        std::string captured = run_program(
            {"tmux", "-L", socket_, "capture-pane", "-p", colours ? "-e" : "-N", "-N", "-t", "0"});
        std::vector<std::string> lines(1);
        for (char c : captured) {
            if (c == '\n') {
                lines.emplace_back();
            } else {
                lines.back() += c;
            }
        }
        return lines;
    }
    // Polls until row r holds text (any row when r is -1).
    bool wait_for(const std::string& text, int r = -1, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            std::vector<std::string> now = rows();
            for (int i = 0; i < static_cast<int>(now.size()); ++i) {
                if ((r < 0 || i == r) && now[i].find(text) != std::string::npos) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A pane format such as #{alternate_on} or #{pane_pid}, expanded.
    std::string format(const std::string& text) {
        std::string value = run_program({"tmux", "-L", socket_, "display-message", "-p", "-t", "0", text});
        while (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    }
    // Polls until the format expands to value.
    bool wait_for_format(const std::string& text, const std::string& value, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            if (format(text) == value) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Closes the pane's terminal, as closing a terminal window does.
    void kill_session() { run_program({"tmux", "-L", socket_, "kill-session", "-t", "0"}); }
    bool alive() {
        return run_program({"tmux", "-L", socket_, "list-panes", "-F", "#{pane_dead}"}).find('0') !=
               std::string::npos;
    }
    // The save at exit reads and rewrites a program file of megabytes: up
    // to 10 s are given for the viewer to end.
    void wait_until_ended() {
        for (int i = 0; i < 500 && alive(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string dump() {
        std::string all;
        for (const std::string& row : rows()) {
            all += row + "\n";
        }
        return all;
    }

  private:
    TmuxServer server_;
    const std::string& socket_;
    std::filesystem::path folder_;
    int rows_;
    int columns_;
};

}  // namespace e2e
