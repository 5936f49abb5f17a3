// Whole customizer runs: the console transcript byte for byte, the exit
// code, and what is (or is not) left in the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "customizer/messages.h"
#include "customizer_fixture.h"
#include "settings/image_builder.h"

namespace customizer_test {
namespace {

// The labels stand in the order of NINE_LINES, and the two must stay in step because the loop
// pairs them by index.
std::string nine_line_echoes() {
    const char* labels[] = {"HU", "DC", "CC", "#R", "FL", "TS", "SC", "DF", "#P"};
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += echo(labels[i], NINE_LINES[i]);
    return text;
}

// Starts from inputs that give a successful run: the nine delivered lines and an ELF skeleton
// without patterns. A test then changes the one thing it is about.
class FlowTest : public CustomizerTest {
  protected:
    void SetUp() override {
        CustomizerTest::SetUp();
        write_file("tintary.cus", join_lines(nine_lines()));
        write_file("tintary.skl", make_skeleton(true, 0));
    }
    std::string successful_head() const {
        return head(path("tintary.cus"), path("tintary.skl"), path("newview"));
    }
};

TEST_F(FlowTest, SuccessfulRunTranscript) {
    const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview");
    EXPECT_EQ(out.exit_code, 0);
    // The whole console is compared, so an extra line or a changed order fails as well as a wrong
    // text.
    EXPECT_EQ(out.console, successful_head() + nine_line_echoes() +
                               "\r\nCustomization Complete - New Tintaray file has been created!\r\n");
    ASSERT_TRUE(exists("newview"));
    const auto mode = std::filesystem::status(path("newview")).permissions();
    // The new file must be marked executable, as Linux will not start it otherwise.
    EXPECT_NE(mode & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"newview", "tintary.cus", "tintary.skl"}));

    const Bytes viewer = read_file("newview");
    ASSERT_GE(viewer.size(), 4u);
    // The skeleton began with "TK", so these bytes show that the run put the ELF start back.
    EXPECT_EQ(viewer[0], 0x7F);
    EXPECT_EQ(viewer[1], 'E');
    const auto block_at = settings::find_block(viewer);
    ASSERT_TRUE(block_at.has_value());
    // The span has a fixed length of 42, so a block of any other size would not fit this call.
    const settings::SettingsBlock block =
        settings::read_block(std::span<const std::uint8_t, 42>(viewer.data() + *block_at, 42));
    settings::SettingsBlock expected = settings::delivered_settings();
    expected.pattern_bytes = 0;
    expected.pattern_count = 0;
    // Unlike a reading of the lines alone, a full run also fills in the table offset and the
    // paragraph count. The count follows from the finished file's size, rounded down: 5000 bytes
    // would give 312 + 2 = 314.
    expected.file_slot_table_offset = settings::file_slot_table_offset_for(0);
    expected.keep_paragraphs = static_cast<std::uint16_t>(viewer.size() / 16 + 2);
    EXPECT_EQ(block, expected);
}

TEST_F(FlowTest, LowerCaseNamesAreShownInUpperCase) {
    const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview");
    EXPECT_NE(out.console.find("Customization Text File: " + upper(path("tintary.cus")) + "\r\n"),
              std::string::npos);
}

// The name is 100 characters even before the folder is put in front. It has to be shown in full
// and the file made under its full name, so a cut in either place fails.
TEST_F(FlowTest, NamesLongerThanSixtyFiveCharactersWork) {
    const std::string name(100, 'v');
    const RunOutput out = run_files("tintary.cus", "tintary.skl", name);
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_NE(out.console.find("Output Copy of Tintaray: " + upper(path(name)) + "\r\n"), std::string::npos);
    EXPECT_TRUE(exists(name));
}

TEST_F(FlowTest, UsageMessageComesAfterTheArgumentsThatAreThere) {
    const std::string usage =
        "\a\r\nProper Usage is:  TINTKIT <Customization File> <Tintaray Skeleton> <New Tintaray>\r\n";
    const std::string title = "\r\nTintaray Customization Program version 2.0\r\n";
    // No keys are given, so a run that went on to a question would fail for want of a key.
    RunOutput out = run({}, {});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.console, title + usage);

    // Both files exist, so the missing third argument is the one thing wrong here. The names that
    // are there are shown before the usage text.
    out = run({path("tintary.cus"), path("tintary.skl")}, {});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.console, title + "\r\n \x10 Customization Text File: " + upper(path("tintary.cus")) +
                               "\r\n \x10 Input  Copy of Tintaray: " + upper(path("tintary.skl")) + "\r\n" +
                               usage);
}

TEST_F(FlowTest, FileThatCannotBeOpenedEndsTheRunAtItsLine) {
    const std::string title = "\r\nTintaray Customization Program version 2.0\r\n";
    const std::string failed = "\a\r\nUnable to find or open the above file!\r\n";
    RunOutput out = run_files("missing.cus", "tintary.skl", "newview");
    EXPECT_EQ(out.exit_code, 1);
    // The name is printed before the file is opened, which is what "above file" in the message
    // refers to. The run stops there, so the skeleton's name does not appear.
    EXPECT_EQ(out.console,
              title + "\r\n \x10 Customization Text File: " + upper(path("missing.cus")) + "\r\n" + failed);

    out = run_files("tintary.cus", "missing.skl", "newview");
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.console, title + "\r\n \x10 Customization Text File: " + upper(path("tintary.cus")) +
                               "\r\n \x10 Input  Copy of Tintaray: " + upper(path("missing.skl")) + "\r\n" +
                               failed);
    EXPECT_FALSE(exists("newview"));
}

TEST_F(FlowTest, AnswerNoWritesNothing) {
    for (std::uint16_t no : {WORD_N, WORD_LOWER_N}) {
        // F1 and x are no answer, so the question keeps waiting until the N comes, in either case
        // of the letter.
        const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview", {pc::WORD_F1, WORD_X, no});
        EXPECT_EQ(out.exit_code, 1);
        // The last two characters of the head are the line end printed when the run goes on, so a
        // run ended by N stops just short of them.
        EXPECT_EQ(out.console, successful_head().substr(0, successful_head().size() - 2));
        EXPECT_FALSE(exists("newview"));
    }
}

TEST_F(FlowTest, CtrlCContinuesLikeYes) {
    const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview", {pc::WORD_CTRL_C});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_TRUE(exists("newview"));
}

TEST_F(FlowTest, ExistingOutputIsReplacedOnlyAfterYes) {
    write_file("newview", std::string("old contents"));
    const std::string question = "\aOutput file already exists. Overwrite it?  Y or N ...\r\n";

    // The first Y answers the question whether to continue, and the second key the one about
    // overwriting. The transcript ends at the second question, before any customization line is
    // echoed.
    RunOutput out = run_files("tintary.cus", "tintary.skl", "newview", {WORD_Y, WORD_N});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.console, successful_head() + question);
    EXPECT_EQ(read_file("newview"), Bytes({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));

    // Ctrl-C counts as yes for this question too, so it replaces the file.
    out = run_files("tintary.cus", "tintary.skl", "newview", {WORD_Y, pc::WORD_CTRL_C});
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(out.console, successful_head() + question + "\r\n" + nine_line_echoes() +
                               "\r\nCustomization Complete - New Tintaray file has been created!\r\n");
    // The old text has 12 bytes, so a size above 100 shows that it was replaced.
    EXPECT_GT(read_file("newview").size(), 100u);
}

TEST_F(FlowTest, FailedLineEndsTheRunWithItsMessage) {
    std::vector<std::string> lines = nine_lines();
    // Index 5 is the tab size, and 31 is one above its limit. The failing line is still echoed
    // ahead of its message, and the three lines behind it are not read.
    lines[5] = "31";
    write_file("bad.cus", join_lines(lines));
    const RunOutput out = run_files("bad.cus", "tintary.skl", "newview");
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_EQ(out.console, head(path("bad.cus"), path("tintary.skl"), path("newview")) + echo("HU", "2") +
                               echo("DC", "N/W+,W+/C,C+/N") + echo("CC", "D") + echo("#R", "A") +
                               echo("FL", "8,2") + echo("TS", "31") +
                               "\r\n\aInitial tab size value must be in the range 0-30!\r\n");
    EXPECT_FALSE(exists("newview"));
}

TEST_F(FlowTest, FileEndingBeforeTheDefaultFileLine) {
    std::vector<std::string> lines = nine_lines();
    // Seven lines remain, so the file ends where the default file name is due.
    lines.resize(7);
    write_file("short.cus", join_lines(lines));
    const RunOutput out = run_files("short.cus", "tintary.skl", "newview");
    EXPECT_EQ(out.exit_code, 1);
    const std::string tail = "\r\n" + std::string(customizer::DEFAULT_FILE_MISSING) + "\r\n";
    EXPECT_EQ(out.console.substr(out.console.size() - tail.size()), tail);
    EXPECT_FALSE(exists("newview"));
}

TEST_F(FlowTest, SkeletonsThatAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes finished = make_skeleton(true, 0);
    // With its true first bytes back in place the file is a viewer and no longer a skeleton, and
    // it gets a message of its own.
    finished[0] = 0x7F;
    finished[1] = 'E';
    Bytes truncated = make_skeleton(true, 0);
    truncated.resize(truncated.size() - 100 - 80 - 30);  // inside the block
    Bytes marker_at_end = make_skeleton(true, 0);
    // Cuts the file exactly where the block would begin, so what marks the block is found but
    // nothing follows it.
    marker_at_end.resize(*settings::find_block(marker_at_end));
    Bytes pattern_bytes_past_end = make_skeleton(true, 0);
    const std::size_t block_at = *settings::find_block(pattern_bytes_past_end);
    // The first word of the block is pattern_bytes, low byte first, so these two bytes claim
    // 0x7FFF = 32767 bytes of patterns, more than the file holds.
    pattern_bytes_past_end[block_at] = 0xFF;
    pattern_bytes_past_end[block_at + 1] = 0x7F;
    Bytes reference_behind = make_skeleton(true, 0);
    // Move the reference's code bytes behind the block: the first 51 8D 36 is
    // then not ahead of it.
    const std::size_t image_at = block_at - settings::BLOCK_OFFSET;
    // Clearing the first byte of the data image spoils the reference there. The three bytes are
    // then put near the end of the file, inside the 100-byte tail, where a search that did not
    // mind their place would still find them.
    reference_behind[image_at] = 0;
    reference_behind[reference_behind.size() - 10] = 0x51;
    reference_behind[reference_behind.size() - 9] = 0x8D;
    reference_behind[reference_behind.size() - 8] = 0x36;
    const Case cases[] = {
        {"finished viewer", finished, customizer::NOT_A_SKELETON},
        {"unrelated file", Bytes(5000, 'x'), customizer::SKELETON_NOT_UNDERSTOOD},
        {"empty file", Bytes{}, customizer::SKELETON_NOT_UNDERSTOOD},
        {"truncated in the block", truncated, customizer::SKELETON_NOT_UNDERSTOOD},
        {"marker at the very end", marker_at_end, customizer::SKELETON_NOT_UNDERSTOOD},
        {"pattern_bytes past the end", pattern_bytes_past_end, customizer::SKELETON_NOT_UNDERSTOOD},
        {"reference behind the block", reference_behind, customizer::SKELETON_NOT_UNDERSTOOD},
    };
    for (const Case& c : cases) {
        write_file("case.skl", c.bytes);
        const RunOutput out = run_files("tintary.cus", "case.skl", "newview");
        EXPECT_EQ(out.exit_code, 1) << c.name;
        // All nine lines are echoed before the complaint, so the skeleton is judged after the
        // customization file has been read in full.
        EXPECT_EQ(out.console, head(path("tintary.cus"), path("case.skl"), path("newview")) +
                                   nine_line_echoes() + "\r\n" + c.message + "\r\n")
            << c.name;
        EXPECT_FALSE(exists("newview")) << c.name;
    }
}

TEST_F(FlowTest, SkeletonOverItsSizeBoundIsRefused) {
    // A sparse file just over 64 MiB with the skeleton's bytes at its start.
    write_file("huge.skl", make_skeleton(true, 0));
    // Growing the file this way fills it with zeros and takes hardly any disk space. Since the
    // start is still a good skeleton, its size of 67108865 bytes, one over the bound, is what gets
    // it refused.
    std::filesystem::resize_file(path("huge.skl"), 64u * 1024u * 1024u + 1u);
    const RunOutput out = run_files("tintary.cus", "huge.skl", "newview");
    EXPECT_EQ(out.exit_code, 1);
    const std::string tail = "\r\n" + std::string(customizer::SKELETON_NOT_UNDERSTOOD) + "\r\n";
    EXPECT_EQ(out.console.substr(out.console.size() - tail.size()), tail);
    EXPECT_FALSE(exists("newview"));
}

TEST_F(FlowTest, DirectoryGivenAsAFile) {
    std::filesystem::create_directory(path("adir"));
    const std::string failed = "\a\r\nUnable to find or open the above file!\r\n";
    // Linux lets a directory be opened for reading, so a successful open does not yet show that
    // there is a file to read.
    for (const auto& [cus, skl] : {std::pair{"adir", "tintary.skl"}, std::pair{"tintary.cus", "adir"}}) {
        const RunOutput out = run_files(cus, skl, "newview");
        EXPECT_EQ(out.exit_code, 1);
        // On a shorter console the subtraction below would wrap round and substr would throw, so
        // the size is checked first.
        ASSERT_GE(out.console.size(), failed.size());
        EXPECT_EQ(out.console.substr(out.console.size() - failed.size()), failed) << cus << " " << skl;
    }
    EXPECT_FALSE(exists("newview"));
    RunOutput out;
    // A directory in the output's place is asked about, and not replaced.
    out = run_files("tintary.cus", "tintary.skl", "adir", {WORD_Y, WORD_Y});
    EXPECT_EQ(out.exit_code, 1);
    EXPECT_NE(out.console.find("\aOutput file already exists. Overwrite it?  Y or N ...\r\n"),
              std::string::npos);
    // 58 is the length of the expected text: 3 characters for CR LF and the bell, 53 for the
    // sentence and 2 for the last line end.
    EXPECT_EQ(out.console.substr(out.console.size() - 58),
              "\r\n\aOutput Tintaray file could not be created/written to!\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(path("adir")));
    // The exact list of names also shows that no temporary file was left behind.
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"adir", "tintary.cus", "tintary.skl"}));
}

TEST_F(FlowTest, OutputThatMayNotBeReplacedStays) {
    // A pipe (as a device would) and a read-only file stand in the output's
    // place: they are asked about, and neither is replaced by the new viewer.
    const std::string tail = "\r\n\aOutput Tintaray file could not be created/written to!\r\n";
    // Opening a pipe for writing waits until someone reads from it, so a run that opened it like a
    // plain file would hang here.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    write_file("readonly", std::string("keep me"));
    // Renaming a new file over an old one needs rights to the folder and not to the old file. The
    // read-only mark therefore protects the file just as far as the run looks at it.
    std::filesystem::permissions(path("readonly"), std::filesystem::perms::owner_read);
    // Root may write to the file whatever its mode says, so the attempt itself shows whether that
    // case can be tested.
    const bool privileged = access(path("readonly").c_str(), W_OK) == 0;
    for (const char* name : {"pipe", "readonly"}) {
        if (privileged && std::string(name) == "readonly")
            continue;  // rights that ignore permissions
        const RunOutput out = run_files("tintary.cus", "tintary.skl", name, {WORD_Y, WORD_Y});
        EXPECT_EQ(out.exit_code, 1) << name;
        EXPECT_NE(out.console.find("\aOutput file already exists. Overwrite it?  Y or N ...\r\n"),
                  std::string::npos)
            << name;
        ASSERT_GE(out.console.size(), tail.size());
        EXPECT_EQ(out.console.substr(out.console.size() - tail.size()), tail) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(path("pipe")));
    EXPECT_EQ(read_file("readonly"), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"pipe", "readonly", "tintary.cus", "tintary.skl"}));
}

TEST_F(FlowTest, OutputFolderThatCannotBeWrittenTo) {
    const std::string tail = "\r\n\aOutput Tintaray file could not be created/written to!\r\n";
    // A folder that does not exist, and one no one may create files in.
    for (const std::string& out : {path("nowhere/newview"), std::string("/proc/tintkit-newview")}) {
        // One Y is enough, as neither output exists and nothing is asked about overwriting. A
        // second question would run out of keys and fail the test.
        const RunOutput result = run({path("tintary.cus"), path("tintary.skl"), out}, {WORD_Y});
        EXPECT_EQ(result.exit_code, 1) << out;
        ASSERT_GE(result.console.size(), tail.size());
        EXPECT_EQ(result.console.substr(result.console.size() - tail.size()), tail) << out;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(FlowTest, UnwritableOutputFolderLeavesNothingBehind) {
    std::filesystem::create_directory(path("locked"));
    write_file("locked/newview", std::string("keep me"));
    // Read and execute rights let the run see the old file, while the missing write right stops it
    // from creating, renaming or removing anything in the folder.
    std::filesystem::permissions(path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access(path("locked").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore permissions";
    const RunOutput out = run_files("tintary.cus", "tintary.skl", "locked/newview", {WORD_Y, WORD_Y});
    EXPECT_EQ(out.exit_code, 1);
    const std::string tail = "\r\n\aOutput Tintaray file could not be created/written to!\r\n";
    EXPECT_EQ(out.console.substr(out.console.size() - tail.size()), tail);
    // The rights come back before the checks, and TearDown needs them too, since it unlocks just
    // the outer folder.
    std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
    EXPECT_EQ(read_file("locked/newview"), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // One entry means that the old file is alone and no half-made copy stands beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("locked")), {}), 1);
}

TEST_F(FlowTest, OutputThatIsAnInputIsRefused) {
    const std::string tail =
        "\r\n\a\r\nOutput Tintaray file can not be the Customization File or the Input Copy!\r\n";
    std::filesystem::create_symlink(path("tintary.skl"), path("skeleton-link"));
    // The inputs are kept as they were before the runs, because a refusal that came too late would
    // have damaged them.
    const Bytes customization = read_file("tintary.cus");
    const Bytes skeleton = read_file("tintary.skl");
    // The link and the "./" spelling name the same files in other words, so comparing the names as
    // text would let them through.
    for (const char* output : {"tintary.cus", "tintary.skl", "skeleton-link", "./tintary.cus"}) {
        const RunOutput out = run_files("tintary.cus", "tintary.skl", output, {WORD_Y, WORD_Y});
        EXPECT_EQ(out.exit_code, 1) << output;
        ASSERT_GE(out.console.size(), tail.size()) << output;
        EXPECT_EQ(out.console.substr(out.console.size() - tail.size()), tail) << output;
        // The refusal comes before the question whether to continue, so the two keys given are not
        // used.
        EXPECT_EQ(out.console.find("Continue"), std::string::npos) << output;
    }
    EXPECT_EQ(read_file("tintary.cus"), customization);
    EXPECT_EQ(read_file("tintary.skl"), skeleton);
    EXPECT_TRUE(std::filesystem::is_symlink(path("skeleton-link")));
}

TEST_F(FlowTest, OutputThroughALinkReplacesTheLinksTarget) {
    write_file("target", std::string("old viewer"));
    // The link's target is relative and is looked up from the link's own folder, not from the
    // folder the test runs in.
    std::filesystem::create_symlink("target", path("link"));
    const RunOutput out = run_files("tintary.cus", "tintary.skl", "link", {WORD_Y, WORD_Y});
    EXPECT_EQ(out.exit_code, 0) << out.console;
    // A rename onto the link's own name would put a plain file in its place and leave the target
    // old. The link must survive and the target must hold the new viewer.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
    const Bytes viewer = read_file("target");
    ASSERT_GE(viewer.size(), 2u);
    EXPECT_EQ(viewer[0], 0x7F);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"link", "target", "tintary.cus", "tintary.skl"}));
}

TEST_F(FlowTest, AReplacedViewerKeepsItsModeAndOwner) {
    write_file("newview", std::string("old viewer"));
    // A replacement made as a new file starts with the mode and owner of its maker, so the old
    // ones have to be carried over. 0700 lacks the group and other rights a new program file often
    // has, which lets a lost mode show.
    ASSERT_EQ(chmod(path("newview").c_str(), 0700), 0);
    // Giving a file to another user takes root's rights, so in an ordinary run the mode alone is
    // checked.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path("newview").c_str(), 12345, 12345), 0);
    }
    const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview", {WORD_Y, WORD_Y});
    EXPECT_EQ(out.exit_code, 0) << out.console;
    struct stat st {};
    ASSERT_EQ(stat(path("newview").c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds along with the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    if (root) {
        EXPECT_EQ(st.st_uid, 12345u);
        EXPECT_EQ(st.st_gid, 12345u);
    }
    // The first byte shows that the file was really replaced, as mode and owner would also be
    // right if nothing had been written.
    EXPECT_EQ(read_file("newview")[0], 0x7F);
}

}  // namespace
}  // namespace customizer_test
