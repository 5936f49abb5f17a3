// A viewer that may not rewrite its own program file keeps its 13 saved
// bytes in the user's configuration folder, and reads them from there at
// start; one that may rewrite it ignores that file. Only a regular file in
// a folder of the user's own serves. TINTARY_COLOR answers the colour
// question unasked.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "settings/data_image.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

constexpr char QUESTION[] = " Do you have a color monitor? Y or N ... ";

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool asked(const ViewerRun& run) {
    return !run.screens().empty() && run.screens()[0].text(14, 19, 41) == QUESTION;
}

// A viewer whose program file has no write bits, asking the colour question.
struct ReadOnlyViewer {
    ReadOnlyViewer() {
        run.block.hue_state = settings::HUE_ASK;
        run.write_file("t.txt", numbered_lines(5));
        run.write_program();
        std::filesystem::permissions(run.program(), std::filesystem::perms(0555));
        before = run.program_bytes();
    }
    bool go(std::vector<std::uint16_t> keys) { return run.run({(run.folder() / "t.txt").string()}, keys); }
    ViewerRun run;
    std::vector<std::uint8_t> before;
};

TEST(UserSettings, AReadOnlyViewerAsksOnceAndKeepsTheAnswerInTheUsersFile) {
    ReadOnlyViewer viewer;
    ASSERT_TRUE(viewer.go({letter('n'), letter('q')}));
    EXPECT_TRUE(asked(viewer.run));
    EXPECT_EQ(viewer.run.program_bytes(), viewer.before);
    const std::string saved = file_text(viewer.run.user_settings());
    ASSERT_EQ(saved.size(), 13u);
    EXPECT_EQ(static_cast<std::uint8_t>(saved[7]), settings::HUE_OFF);

    // The next start reads the answer and does not ask again.
    ASSERT_TRUE(viewer.go({letter('q')}));
    EXPECT_FALSE(asked(viewer.run));
    EXPECT_EQ(file_text(viewer.run.user_settings()), saved);
    EXPECT_EQ(viewer.run.program_bytes(), viewer.before);
}

TEST(UserSettings, AViewerThatMayRewriteItsFileIgnoresTheUsersFile) {
    ViewerRun run;
    run.block.hue_state = settings::HUE_ASK;
    run.write_file("t.txt", numbered_lines(5));
    run.write_program();
    // A sound span answering the question, which must not be taken.
    std::vector<std::uint8_t> program = run.program_bytes();
    std::size_t marker = *settings::find_settings_marker(program);
    std::string span(program.begin() + static_cast<std::ptrdiff_t>(marker),
                     program.begin() + static_cast<std::ptrdiff_t>(marker + 13));
    span[7] = static_cast<char>(settings::HUE_OFF);
    put_file(run.user_settings(), span);
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('y'), letter('q')}));
    EXPECT_TRUE(asked(run));
    EXPECT_EQ(run.program_bytes()[marker + 7], settings::HUE_ON);
    EXPECT_EQ(file_text(run.user_settings()), span);
}

TEST(UserSettings, ASettingsFileShortLongOrGarbageIsIgnored) {
    ReadOnlyViewer probe;
    ASSERT_TRUE(probe.go({letter('n'), letter('q')}));
    const std::string sound = file_text(probe.run.user_settings());
    ASSERT_EQ(sound.size(), 13u);
    std::string bad_marker = sound;
    bad_marker[0] = 'X';
    std::string bad_hue = sound;
    bad_hue[7] = 9;
    std::string bad_tab = sound;
    bad_tab[9] = static_cast<char>(200);
    for (const std::string& bytes : {sound.substr(0, 12), sound + "x", bad_marker, bad_hue, bad_tab,
                                     std::string(13, '\xff'), std::string()}) {
        ReadOnlyViewer viewer;
        put_file(viewer.run.user_settings(), bytes);
        ASSERT_TRUE(viewer.go({letter('y'), letter('q')}));
        EXPECT_TRUE(asked(viewer.run)) << bytes.size();
        EXPECT_EQ(viewer.run.program_bytes(), viewer.before);
        // The answer given replaces what was there.
        EXPECT_EQ(file_text(viewer.run.user_settings()).size(), 13u);
    }
}

TEST(UserSettings, AConfigurationFolderThatIsMissingIsMadeOneThatCannotBeIsLeftAlone) {
    ReadOnlyViewer viewer;
    const std::filesystem::path deep = viewer.run.config_home() / "a" / "b";
    setenv("XDG_CONFIG_HOME", deep.c_str(), 1);
    ASSERT_TRUE(viewer.go({letter('n'), letter('q')}));
    EXPECT_EQ(file_text(deep / "tintaray" / "tintary.settings").size(), 13u);

    // A plain file where the folder would be: nothing is saved, nothing
    // breaks, and the question comes again.
    ReadOnlyViewer blocked;
    put_file(blocked.run.config_home(), "not a folder");
    setenv("XDG_CONFIG_HOME", blocked.run.config_home().c_str(), 1);
    ASSERT_TRUE(blocked.go({letter('n'), letter('q')}));
    EXPECT_EQ(blocked.run.exit_code(), 0);
    EXPECT_EQ(blocked.run.program_bytes(), blocked.before);
    ASSERT_TRUE(blocked.go({letter('n'), letter('q')}));
    EXPECT_TRUE(asked(blocked.run));
}

// The user's settings file is read and written only as a regular file of
// its own in a folder that is the user's alone: a link is not followed (its
// target is never replaced), a FIFO does not hold the start, and a folder
// that others may write to, or that is another user's, is not used.
TEST(UserSettings, OnlyARegularFileInTheUsersOwnFolderIsReadOrWritten) {
    ReadOnlyViewer probe;
    ASSERT_TRUE(probe.go({letter('n'), letter('q')}));
    const std::string sound = file_text(probe.run.user_settings());
    ASSERT_EQ(sound.size(), 13u);
    struct Case {
        const char* name;
        std::function<void(const ViewerRun&)> plant;
    };
    const std::string notes = "notes of the user's own\n";
    const Case cases[] = {
        {"a link to another file",
         [&](const ViewerRun& run) {
             put_file(run.folder() / "notes.txt", notes);
             std::filesystem::create_directories(run.user_settings().parent_path());
             std::filesystem::create_symlink(run.folder() / "notes.txt", run.user_settings());
         }},
        {"a link to a sound settings file",
         [&](const ViewerRun& run) {
             put_file(run.folder() / "notes.txt", sound);
             std::filesystem::create_directories(run.user_settings().parent_path());
             std::filesystem::create_symlink(run.folder() / "notes.txt", run.user_settings());
         }},
        {"a FIFO",
         [&](const ViewerRun& run) {
             std::filesystem::create_directories(run.user_settings().parent_path());
             ASSERT_EQ(mkfifo(run.user_settings().c_str(), 0600), 0);
         }},
        {"a folder anyone may write to",
         [&](const ViewerRun& run) {
             put_file(run.user_settings(), sound);
             std::filesystem::permissions(run.user_settings().parent_path(), std::filesystem::perms(0777));
         }},
        {"another user's folder",
         [&](const ViewerRun& run) {
             put_file(run.user_settings(), sound);
             ASSERT_EQ(chown(run.user_settings().parent_path().c_str(), 12345, 12345), 0);
         }},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "another user's folder" && geteuid() != 0)
            continue;  // only root can give a folder away
        ReadOnlyViewer viewer;
        host::LinuxDrive drive;
        drive.spool_fifos(true);  // as the viewer's own drive does
        viewer.run.drive = &drive;
        c.plant(viewer.run);
        struct stat planted {};
        ASSERT_EQ(lstat(viewer.run.user_settings().c_str(), &planted), 0) << c.name;
        const std::string planted_text =
            S_ISFIFO(planted.st_mode) ? "" : file_text(viewer.run.user_settings());
        ASSERT_TRUE(viewer.go({letter('y'), letter('q')})) << c.name;
        EXPECT_TRUE(asked(viewer.run)) << c.name;
        EXPECT_EQ(viewer.run.program_bytes(), viewer.before) << c.name;
        struct stat after {};
        ASSERT_EQ(lstat(viewer.run.user_settings().c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_ino, planted.st_ino) << c.name << ": replaced";
        if (!S_ISFIFO(planted.st_mode)) {
            EXPECT_EQ(file_text(viewer.run.user_settings()), planted_text) << c.name;
        }
    }
}

TEST(UserSettings, TintaryColorAnswersTheQuestionUnasked) {
    for (const char* answer : {"Y", "n"}) {
        ViewerRun run;
        run.block.hue_state = settings::HUE_ASK;
        run.environment.push_back(std::string("TINTARY_COLOR=") + answer);
        run.write_file("t.txt", numbered_lines(5));
        ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('q')}));
        EXPECT_FALSE(asked(run)) << answer;
        std::vector<std::uint8_t> program = run.program_bytes();
        std::size_t marker = *settings::find_settings_marker(program);
        EXPECT_EQ(program[marker + 7], answer[0] == 'Y' ? settings::HUE_ON : settings::HUE_OFF) << answer;
    }
    // Anything else leaves the question to be asked.
    ViewerRun other;
    other.block.hue_state = settings::HUE_ASK;
    other.environment.push_back("TINTARY_COLOR=yes");
    other.write_file("t.txt", numbered_lines(5));
    ASSERT_TRUE(other.run({(other.folder() / "t.txt").string()}, {letter('y'), letter('q')}));
    EXPECT_TRUE(asked(other));
}

}  // namespace
}  // namespace viewer_test
