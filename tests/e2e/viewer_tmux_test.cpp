// The delivered viewer in a real terminal: tmux runs build/tintary, keys are
// sent to it, and the captured screen (characters and colours) is checked.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"
#include "settings/data_image.h"

namespace {

namespace fs = std::filesystem;

using e2e::run_program;

// One cell of a captured pane: its UTF-8 text and SGR colours.
struct Cell {
    std::string glyph;
    int foreground = -1;  // SGR code 30-37 / 90-97, -1 default
    int background = -1;  // SGR code 40-47 / 100-107
};

// Parses capture-pane -p -e output into rows of cells, carrying the SGR state
// across lines as tmux does.
std::vector<std::vector<Cell>> parse_capture(const std::string& text) {
    std::vector<std::vector<Cell>> rows(1);
    int fg = -1, bg = -1;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find('m', i);
            if (end == std::string::npos)
                break;
            std::string params = text.substr(i + 2, end - i - 2);
            if (params.empty())
                params = "0";
            size_t start = 0;
            while (start <= params.size()) {
                size_t semi = params.find(';', start);
                std::string p =
                    params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
                int v = p.empty() ? 0 : std::atoi(p.c_str());
                if (v == 0) {
                    fg = -1;
                    bg = -1;
                } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97))
                    fg = v;
                else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107))
                    bg = v;
                else if (v == 39)
                    fg = -1;
                else if (v == 49)
                    bg = -1;
                if (semi == std::string::npos)
                    break;
                start = semi + 1;
            }
            i = end + 1;
            continue;
        }
        if (c == '\n') {
            rows.emplace_back();
            ++i;
            continue;
        }
        size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        rows.back().push_back(Cell{text.substr(i, length), fg, bg});
        i += length;
    }
    return rows;
}

std::string row_text(const std::vector<Cell>& row) {
    std::string s;
    for (const Cell& cell : row)
        s += cell.glyph;
    return s;
}

class Tmux {
  public:
    // A second server at once, or one right after another, takes its own name.
    explicit Tmux(const fs::path& folder, const std::string& name = "tintary-e2e")
        : server_(name), socket_(server_.name()), folder_(folder) {}

    void start(const std::string& command) {
        run_program({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                     "-c", folder_.string(), e2e::WITH_REAL_BLANKS + command});
        run_program({"tmux", "-L", socket_, "set", "-s", "escape-time", "10"});
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> argv = {"tmux", "-L", socket_, "send-keys", "-t", "0"};
        argv.insert(argv.end(), names.begin(), names.end());
        run_program(argv);
    }
    std::string capture() {
        return run_program({"tmux", "-L", socket_, "capture-pane", "-p", "-e", "-N", "-t", "0"});
    }
    // Polls until the plain screen holds text; gives the last capture.
    bool wait_for(const std::string& text, std::string& captured, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            captured = capture();
            std::string plain;
            for (const auto& row : parse_capture(captured))
                plain += row_text(row) + "\n";
            if (plain.find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool session_alive() {
        return run_program({"tmux", "-L", socket_, "list-panes", "-F", "#{pane_dead}"}).find('0') !=
               std::string::npos;
    }
    // The save at exit reads and rewrites a program file of megabytes: up
    // to 10 s are given for the viewer to end.
    void wait_until_ended() {
        for (int i = 0; i < 500 && session_alive(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

  private:
    e2e::TmuxServer server_;
    const std::string& socket_;
    fs::path folder_;
};

std::vector<std::uint8_t> bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class DeliveredViewer : public e2e::EndToEnd {
  protected:
    DeliveredViewer() : e2e::EndToEnd("tintary-e2e") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        fs::path build = TINTARAY_BUILD_DIR;
        fs::path manual = fs::exists(build / "TINTARY.DOC")
                              ? build / "TINTARY.DOC"
                              : fs::path(TINTARAY_SOURCE_DIR) / "delivered/TINTARY.DOC";
        fs::copy_file(manual, folder_ / "TINTARY.DOC");
    }
};

TEST_F(DeliveredViewer, AsksTheColourQuestionShowsTheManualInColourAndSavesTheAnswer) {
    std::vector<std::uint8_t> before = bytes_of(folder_ / "tintary");
    Tmux tmux(folder_);
    tmux.start("./tintary");
    std::string screen;
    ASSERT_TRUE(tmux.wait_for("Do you have a color monitor? Y or N", screen)) << screen;
    tmux.keys({"y"});
    ASSERT_TRUE(tmux.wait_for("TINTARY.DOC", screen)) << screen;
    auto rows = parse_capture(screen);
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(row_text(rows[0]).substr(0, 13), " Tintaray \u2666");  // the diamond is 3 bytes of UTF-8
    // The delivered message colours: bright white on cyan (3Fh).
    EXPECT_EQ(rows[0][1].foreground, 97);
    EXPECT_EQ(rows[0][1].background, 46);
    EXPECT_EQ(rows[24][1].background, 46);
    EXPECT_NE(row_text(rows[24]).find("B(ookmark) Q(uit) ?=Help"), std::string::npos);
    // Text rows: black on bright white (F0h), hence a bright background.
    EXPECT_EQ(rows[23][0].background, 107);

    tmux.keys({"PageDown"});
    ASSERT_TRUE(tmux.wait_for("    24 \u2666", screen)) << screen;
    tmux.keys({"q"});
    tmux.wait_until_ended();
    ASSERT_FALSE(tmux.session_alive());

    std::vector<std::uint8_t> after = bytes_of(folder_ / "tintary");
    ASSERT_EQ(after.size(), before.size());
    std::optional<std::size_t> marker = settings::find_settings_marker(after);
    ASSERT_TRUE(marker);
    EXPECT_EQ(after[*marker + 7], 1) << "hue_state saved as on";
    EXPECT_EQ(before[*marker + 7], 2);
}

// An empty file, then a file of long tabbed lines: what the user sees, and
// a run that changes nothing leaves the program file as it was.
TEST_F(DeliveredViewer, ShowsAnEmptyFileAndCutsLongLinesAndAQuitAloneWritesNothing) {
    {
        std::ofstream empty(folder_ / "empty.txt");
        std::ofstream wide(folder_ / "wide.txt", std::ios::binary);
        for (int i = 0; i < 100; ++i)
            wide << "L" << i << "\t" << std::string(200, 'x') << "\r\n";
    }
    Tmux tmux(folder_);
    tmux.start("./tintary empty.txt");
    std::string screen;
    ASSERT_TRUE(tmux.wait_for("Do you have a color monitor? Y or N", screen)) << screen;
    tmux.keys({"n"});
    ASSERT_TRUE(tmux.wait_for("EMPTY.TXT", screen)) << screen;
    auto rows = parse_capture(screen);
    ASSERT_GE(rows.size(), 25u);
    const std::string empty_title = " Tintaray \u2666      1 \u2666 100% \u2666 EMPTY.TXT ";
    EXPECT_EQ(row_text(rows[0]).substr(0, empty_title.size()), empty_title);
    // Hues off after the answer n: "!" in the legend.
    EXPECT_NE(row_text(rows[24]).find("H(ues!)   B(ookmark)"), std::string::npos) << row_text(rows[24]);
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(row_text(rows[static_cast<std::size_t>(row)]), std::string(80, ' '));
    tmux.keys({"Down", "PageDown", "End", "Escape"});
    tmux.wait_until_ended();
    ASSERT_FALSE(tmux.session_alive());

    std::vector<std::uint8_t> answered = bytes_of(folder_ / "tintary");
    Tmux second(folder_);
    second.start("./tintary wide.txt");
    ASSERT_TRUE(second.wait_for("WIDE.TXT", screen)) << screen;  // not asked again
    rows = parse_capture(screen);
    ASSERT_GE(rows.size(), 25u);
    // Column 0 blank (start column 1), "L0" then the tab to column 8, cut at column 79.
    EXPECT_EQ(row_text(rows[1]), " L0" + std::string(6, ' ') + std::string(71, 'x'));
    const std::string wide_title = " Tintaray \u2666      1 \u2666  23% \u2666 WIDE.TXT ";
    EXPECT_EQ(row_text(rows[0]).substr(0, wide_title.size()), wide_title);
    second.keys({"Right"});
    ASSERT_TRUE(second.wait_for(" " + std::string(79, 'x'), screen)) << screen;
    second.keys({"q"});
    second.wait_until_ended();
    ASSERT_FALSE(second.session_alive());
    EXPECT_EQ(bytes_of(folder_ / "tintary"), answered);
}

// tmux fills erased, deleted and scrolled-in cells with the background in
// force, as the viewer assumes under TERM=tmux-256color, but its capture
// leaves their colour out. So the viewer runs in a tmux inside a second
// one, which captures what the inner tmux draws: pages, a scroll and a
// short last page look exactly as under TERM=screen, where every blank is
// written (a blank's foreground shows nowhere and is not compared).
TEST_F(DeliveredViewer, PagesDrawnWithErasesInTmuxLookAsWithRealBlanks) {
    const std::vector<std::string> keys = {"PageDown", "PageDown", "Down", "Down", "Up"};
    auto shown_after_keys = [&](const std::string& command, bool asked) {
        Tmux tmux(folder_, asked ? "tintary-e2e-written" : "tintary-e2e-erased");
        tmux.start(command);
        std::string screen;
        if (asked) {
            EXPECT_TRUE(tmux.wait_for("Do you have a color monitor? Y or N", screen)) << screen;
            tmux.keys({"y"});
        }
        EXPECT_TRUE(tmux.wait_for("TINTARY.DOC", screen)) << screen;
        for (const std::string& key : keys) {
            tmux.keys({key});
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        EXPECT_TRUE(tmux.wait_for("    48 \u2666", screen)) << screen;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<std::vector<Cell>> rows = parse_capture(tmux.capture());
        EXPECT_TRUE(!rows.empty() && row_text(rows[0]).find("    48 \u2666") != std::string::npos);
        tmux.keys({"q"});
        tmux.wait_until_ended();
        return rows;
    };
    const auto written = shown_after_keys("./tintary", true);
    const e2e::TmuxServer inner("tintary-e2e-inner");
    const auto erased = shown_after_keys("env TMUX= TERM=screen-256color tmux -L " + inner.name() +
                                             " -f /dev/null new-session 'env TERM=tmux-256color ./tintary'"
                                             " \\; set status off",
                                         false);
    ASSERT_GE(written.size(), 25u);
    ASSERT_GE(erased.size(), 25u);
    for (std::size_t r = 0; r < 25; ++r) {
        ASSERT_EQ(row_text(erased[r]), row_text(written[r])) << "row " << r;
        for (std::size_t c = 0; c < written[r].size(); ++c) {
            EXPECT_EQ(erased[r][c].background, written[r][c].background) << "row " << r << " column " << c;
            if (written[r][c].glyph != " ") {
                EXPECT_EQ(erased[r][c].foreground, written[r][c].foreground)
                    << "row " << r << " column " << c;
            }
        }
    }
}

TEST_F(DeliveredViewer, RefusesToRunWithoutATerminal) {
    std::string out = run_program({(folder_ / "tintary").string()});
    (void)out;  // the refusal goes to standard error; the program file stays as it was
    std::vector<std::uint8_t> bytes = bytes_of(folder_ / "tintary");
    std::optional<std::size_t> marker = settings::find_settings_marker(bytes);
    ASSERT_TRUE(marker);
    EXPECT_EQ(bytes[*marker + 7], 2);
}

}  // namespace
