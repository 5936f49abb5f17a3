// The texts entered at the find prompts: Up and Down bring them back, the
// file that keeps them between runs, and the files it will not use.
#include "commands_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace commands_test {
namespace {

namespace fs = std::filesystem;

// Drives the find prompts opened by f and /, which share one history, and checks both what Up and
// Down show and what the history file holds. Texts go in through the prompt with Enter; a prompt
// opened just to look at its field is closed with Escape, which adds nothing to the history. Tests
// that need an existing file put it in place before the viewer starts. The last ones check that a
// find still works when the history cannot be used.
class PromptHistory : public CommandsTest {
  protected:
    void enter(const std::string& prompt_key, const std::string& text) {
        keys_.text(prompt_key + text);
        press({pc::WORD_ENTER});
    }
    std::string history() {
        std::ifstream in(history_file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The message line as the prompt opened by prompt_key shows it after the
    // keys, the prompt then closed with Escape.
    std::string field_after(char prompt_key, std::initializer_list<std::uint16_t> words,
                            const std::string& typed = "") {
        // Text typed by hand comes before the arrow keys, so a case can show what recalling does
        // to a half-typed field.
        keys_.text(std::string(1, prompt_key) + typed);
        for (std::uint16_t word : words) {
            keys_.key(word);
        }
        press({pc::WORD_ESCAPE});
        // Wait 1 is the main loop after Escape, wait 2 the prompt just before it. Trailing blanks
        // are cut, so an empty field leaves a label ending in its colon.
        return waited_row(2, static_cast<int>(viewer().rows_per_page) + 1);
    }
    void write_history(const std::string& bytes) {
        fs::create_directories(history_file().parent_path());
        std::ofstream(history_file(), std::ios::binary) << bytes;
    }
};

TEST_F(PromptHistory, UpAndDownRecallTheTextsNewestFirst) {
    start(numbered_lines(30, 0));
    enter("f", "alpha");
    enter("/", "beta");
    const std::string f_label = " Text to Find (from top of file): ";
    EXPECT_EQ(field_after('f', {pc::WORD_UP}, "ga"), f_label + "beta");
    EXPECT_EQ(field_after('f', {pc::WORD_UP, pc::WORD_UP, pc::WORD_UP}), f_label + "alpha");  // none older
    EXPECT_EQ(field_after('/', {pc::WORD_UP, pc::WORD_UP, pc::WORD_DOWN}), " Find from Here: beta");
    // Down past the newest text returns to the unfinished ga, and a further Down leaves it there.
    EXPECT_EQ(field_after('f', {pc::WORD_UP, pc::WORD_DOWN, pc::WORD_DOWN}, "ga"), f_label + "ga");
    keys_.text("f");
    // Up brings beta, the x makes it betax, and Enter stores that as a new text beside the
    // unchanged beta.
    press({pc::WORD_UP, 'x', pc::WORD_ENTER});  // a recalled text is edited like any
    EXPECT_EQ(history(), "alpha\nbeta\nbetax\n");
    EXPECT_EQ(fs::status(history_file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    enter("/", "alpha");  // entered again, it is the newest, once
    EXPECT_EQ(history(), "beta\nbetax\nalpha\n");
}

TEST_F(PromptHistory, ADamagedFileGivesItsSoundLinesOnly) {
    // The length 13 is given because the literal holds a NUL, which would otherwise end the string
    // there. The damage is that NUL, a line of 80 characters, an empty line and a last line
    // without its line end.
    write_history(std::string("old\nnul\0here\n", 13) + std::string(80, 'l') + "\n\nnewest\ncut short");
    start(numbered_lines(30, 0));
    EXPECT_EQ(field_after('/', {pc::WORD_UP}), " Find from Here: newest");
    EXPECT_EQ(field_after('/', {pc::WORD_UP, pc::WORD_UP, pc::WORD_UP}), " Find from Here: old");
}

TEST_F(PromptHistory, AFullHistoryDropsItsOldestText) {
    std::string full;
    for (int i = 0; i < 100; ++i) {
        full += "text " + std::to_string(i) + "\n";
    }
    write_history(full);
    start(numbered_lines(30, 0));
    // The file already holds 100 texts, so this one pushes out text 0 and the count stays at 100.
    enter("f", "line 3");
    const std::string kept = history();
    EXPECT_EQ(kept.substr(0, 7), "text 1\n");
    EXPECT_EQ(kept.substr(kept.size() - 7), "line 3\n");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 100);
}

TEST_F(PromptHistory, FilesItMustNotUseAreNeitherReadNorReplaced) {
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ leaves its function with a plain return. The second
        // argument is the state folder, where the link's target is put.
        void (*make)(const fs::path& history, const fs::path& folder);
        bool (*left_alone)(const fs::path& history, const fs::path& folder);
    };
    const Case cases[] = {
        {"FIFO",
         [](const fs::path& history, const fs::path&) { ASSERT_EQ(mkfifo(history.c_str(), 0600), 0); },
         [](const fs::path& history, const fs::path&) { return fs::is_fifo(history); }},
        {"symbolic link",
         [](const fs::path& history, const fs::path& folder) {
             std::ofstream(folder / "elsewhere") << "secret\n";
             fs::create_symlink(folder / "elsewhere", history);
         },
         [](const fs::path& history, const fs::path& folder) {
             // Two things must hold: the link was not replaced by a file, and its target still has
             // the 7 bytes written above.
             return fs::is_symlink(history) && fs::file_size(folder / "elsewhere") == 7;
         }},
        {"1 GB file",
         [](const fs::path& history, const fs::path&) {
             std::ofstream(history) << "huge\n";
             // Growing the file keeps its sound first line, huge, so an empty field after Up means
             // that the file was refused as a whole.
             fs::resize_file(history, 1ull << 30);
         },
         [](const fs::path& history, const fs::path&) { return fs::file_size(history) == 1ull << 30; }},
    };
    for (const Case& c : cases) {
        // Clears away the FIFO or link of the case before.
        fs::remove_all(state_home());
        fs::create_directories(history_file().parent_path());
        fs::permissions(history_file().parent_path(), fs::perms::owner_all);
        c.make(history_file(), state_home());
        start(numbered_lines(30, 0));
        EXPECT_EQ(field_after('/', {pc::WORD_UP}), " Find from Here:") << c.what;
        enter("/", "line 20");
        EXPECT_EQ(viewer().commands.find_hit_line, 20u) << c.what;
        EXPECT_TRUE(c.left_alone(history_file(), state_home())) << c.what;
    }
}

TEST_F(PromptHistory, AHistoryThatCannotBeWrittenIsNotKept) {
    // The state folder would lie under a file: no folder can be made there.
    start(numbered_lines(30, 0));
    std::ofstream(state_home()) << "a file\n";
    enter("f", "line 9");
    EXPECT_EQ(viewer().commands.find_hit_line, 9u);
    // The text was entered in this same run, yet Up finds nothing.
    EXPECT_EQ(field_after('f', {pc::WORD_UP}), " Text to Find (from top of file):");
    fs::remove(state_home());
}

}  // namespace
}  // namespace commands_test
