// Whole runs on both skeleton formats: the pattern list grows or shrinks,
// and the reference, the block's table offset and the table move together;
// an ELF skeleton's result is a program that starts.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "customizer_fixture.h"
#include "settings/data_image.h"
#include "settings/image_builder.h"

// Runs the customizer from files to a finished viewer and compares the result with the skeleton it
// came from. Each test writes a skeleton and a customization file through the fixture, calls
// run_files and reads the output back. The checks locate the block in the skeleton and use the
// same positions in the viewer, which works because what lies before the block keeps its place.
// The last test goes further and starts the customized program as a child process.
extern char** environ;

namespace customizer_test {
namespace {

// Words are stored low byte first.
std::uint16_t word_at(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Customization files with no, one and four patterns (0, 19 and 56 bytes
// of records).
std::string with_patterns(int count) {
    // The last of the nine lines is replaced by the pattern count, and that many patterns follow
    // it. The table below holds four, so count must lie between 0 and 4.
    std::vector<std::string> lines = nine_lines();
    lines.pop_back();
    lines.push_back(std::to_string(count));
    // Their records take 11, 8, 12 and 9 bytes: seven leading bytes plus the codes, such as 7 + 5
    // for 'note:' and 7 + 2 for D3.
    const char* patterns[] = {"23 9 1 32 W+/W NNNNNNNN \" \"S32\" \"", "0 1 40 1 R+/N YYNNYNYY \"*\"",
                              "0 1 0 1 B/N NNNNNNNN 'note:'", "0 1 0 1 G/N NNNNNNNN D3"};
    for (int i = 0; i < count; ++i)
        lines.push_back(patterns[i]);
    return join_lines(lines);
}

class SkeletonFormatsTest : public CustomizerTest {};

TEST_F(SkeletonFormatsTest, TableMovesWithThePatternList) {
    struct Case {
        int patterns;
        std::uint16_t new_bytes;
    };
    for (bool elf : {true, false}) {
        // The skeleton's own list is 24 bytes long, so 0 and 19 bytes shrink it and 19 + 12 + 9 =
        // 40 bytes make it grow.
        for (const Case c : {Case{0, 0}, Case{2, 19}, Case{4, 19 + 12 + 9}}) {
            const Bytes skeleton = make_skeleton(elf, 24);
            write_file("t.skl", skeleton);
            write_file("t.cus", with_patterns(c.patterns));
            // Removing the last round's output makes sure that a viewer read below comes from this
            // run. A missing file is no error here.
            std::filesystem::remove(path("out"));
            const RunOutput out = run_files("t.cus", "t.skl", "out");
            ASSERT_EQ(out.exit_code, 0) << out.console;
            const Bytes viewer = read_file("out");
            const std::size_t block_at = *settings::find_block(skeleton);
            const std::size_t image_at = block_at - settings::BLOCK_OFFSET;
            ASSERT_EQ(viewer.size(), skeleton.size() - 24 + c.new_bytes);
            EXPECT_EQ(word_at(viewer, block_at), c.new_bytes);
            const std::uint16_t table = word_at(viewer, block_at + 2);
            EXPECT_EQ(table, settings::file_slot_table_offset_for(c.new_bytes));
            // The reference's word lies three bytes into the data image and must give the same
            // offset as the block does.
            EXPECT_EQ(word_at(viewer, image_at + 3), table);
            // The old table (80 zero bytes) and the tail behind it follow the list.
            const std::size_t tail = settings::FILE_SLOT_TABLE_SIZE + 100;
            // Reading from the offset the viewer itself states shows that the table is really
            // there, not just that the two words agree.
            EXPECT_TRUE(std::equal(skeleton.end() - static_cast<std::ptrdiff_t>(tail), skeleton.end(),
                                   viewer.begin() + static_cast<std::ptrdiff_t>(image_at + table)));
            if (elf) {
                EXPECT_EQ(viewer[0], 0x7F);
                // 0x464C is 'L' followed by 'F' with the low byte first.
                EXPECT_EQ(word_at(viewer, 2), 0x464C);
            } else {
                EXPECT_EQ(viewer[0], 'M');
                EXPECT_EQ(viewer[1], 'Z');
                // The MZ header gives the length as the bytes used in the last 512-byte page and
                // the number of pages, rounded up.
                EXPECT_EQ(word_at(viewer, 2), viewer.size() % 512);
                EXPECT_EQ(word_at(viewer, 4), (viewer.size() + 511) / 512);
                EXPECT_EQ(word_at(viewer, 14), (viewer.size() - 512) / 16 + 1);
                EXPECT_EQ(word_at(viewer, 16), 0x1000);
                EXPECT_EQ(word_at(viewer, 18), 0);
            }
            EXPECT_EQ(word_at(viewer, block_at + 6), viewer.size() / 16 + 2);
        }
    }
}

TEST_F(SkeletonFormatsTest, TqSkeletonIsTreatedLikeTk) {
    Bytes skeleton = make_skeleton(false, 8);
    write_file("tk.skl", skeleton);
    skeleton[1] = 'Q';
    // The two skeletons differ in this one byte, which the signature of the result overwrites, so
    // both outputs must be identical.
    write_file("tq.skl", skeleton);
    write_file("t.cus", with_patterns(1));
    ASSERT_EQ(run_files("t.cus", "tk.skl", "from_tk").exit_code, 0);
    ASSERT_EQ(run_files("t.cus", "tq.skl", "from_tq").exit_code, 0);
    EXPECT_EQ(read_file("from_tk"), read_file("from_tq"));
}

// A real program as the skeleton: the system's own `true`, with a data
// image appended and "TK" in place of 7F 45. The customized copy must still
// start and end with exit code 0.
TEST_F(SkeletonFormatsTest, CustomizedElfSkeletonRuns) {
    std::ifstream in("/bin/true", std::ios::binary);
    Bytes program{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The size is tested first because a file that could not be opened leaves the vector empty. 64
    // bytes is the length of a 64-bit ELF header.
    if (program.size() < 64 || program[0] != 0x7F)
        GTEST_SKIP() << "no /bin/true to build on";
    // The customizer finds its places by searching for these bytes. A match inside the program
    // itself would be found before the image appended behind it.
    if (settings::find_bytes(program, settings::FILE_SLOT_REFERENCE_CODE) ||
        settings::find_bytes(program, settings::BLOCK_MARKER)) {
        GTEST_SKIP() << "/bin/true holds the reference's or the marker's bytes";
    }
    const Bytes image = settings::make_data_image(settings::template_settings(), {});
    // Data behind the end of an ELF program is not loaded when it starts, so the appended image
    // does not disturb it.
    program.insert(program.end(), image.begin(), image.end());
    program[0] = 'T';
    program[1] = 'K';
    write_file("true.skl", program);
    write_file("t.cus", with_patterns(4));
    ASSERT_EQ(run_files("t.cus", "true.skl", "mytrue").exit_code, 0);

    // argv points into this string, so it must live until the program has been spawned.
    const std::string program_path = path("mytrue");
    char* argv[] = {const_cast<char*>(program_path.c_str()), nullptr};
    pid_t pid = 0;
    // A program that cannot be executed may show up as an error here or as a child that ends with
    // code 127, so the exit code below matters for this too.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the child ended by itself; one killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace customizer_test
