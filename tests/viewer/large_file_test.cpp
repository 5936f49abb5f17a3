// Files beyond the old limits: more than 4 GB, more than 65,535 lines and
// 1,024 pages. A sparse file keeps the test quick: its holes read as NUL
// bytes, which come out as lines of 4,096 bytes.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

constexpr std::uint64_t HOLE_BYTES = 4608ull << 20;  // 4.5 GiB of NULs: 1,179,648 lines of 4,096

TEST(LargeFile, OpensPagesAndReachesTheEndOfAFileBeyondFourGigabytes) {
    ViewerRun run;
    std::filesystem::path path = run.folder() / "sparse.txt";
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const char tail[] = "the last line\r\n";
    ASSERT_EQ(::pwrite(fd, tail, sizeof tail - 1, static_cast<off_t>(HOLE_BYTES)),
              static_cast<ssize_t>(sizeof tail - 1));
    ::close(fd);

    ASSERT_TRUE(run.run({path.string()}, {pc::WORD_END, pc::WORD_UP, pc::WORD_PAGE_DOWN, pc::WORD_HOME,
                                          pc::WORD_PAGE_DOWN, letter('q')}));
    const auto& screens = run.screens();
    // 1,179,648 lines of NULs and the last line: the last page (23 lines
    // each) starts at line 1,179,648 (counted from 1) and holds two.
    const Screen& end = screens[1];
    EXPECT_EQ(end.text(0, viewer::TITLE_NUMBER_COLUMN, 7), "1179648");
    EXPECT_EQ(end.text(0, viewer::TITLE_PERCENT_COLUMN + 1, viewer::TITLE_PERCENT_WIDTH), " 100");
    EXPECT_EQ(end.text(2, 0, 15), " the last line ");
    EXPECT_EQ(end.text(3), std::string(80, ' '));
    const Screen& up = screens[2];
    EXPECT_EQ(up.text(0, viewer::TITLE_NUMBER_COLUMN, 7), "1179647");
    EXPECT_EQ(up.text(3, 0, 15), " the last line ");
    const Screen& page_down = screens[3];  // from the page before the last: its first line
    EXPECT_EQ(page_down.text(0, viewer::TITLE_NUMBER_COLUMN, 7), "1179648");
    const Screen& home = screens[4];
    EXPECT_EQ(home.text(0, viewer::TITLE_NUMBER_COLUMN, viewer::TITLE_NUMBER_WIDTH), "     1");
    EXPECT_EQ(home.text(0, viewer::TITLE_PERCENT_COLUMN, viewer::TITLE_PERCENT_WIDTH), "   0");
    EXPECT_EQ(screens[5].text(0, viewer::TITLE_NUMBER_COLUMN, viewer::TITLE_NUMBER_WIDTH), "    24");
}

// More lines than 32 bits count: 2^32 empty lines, then a marker line. The
// line ends must be real bytes, so the file is written (4 GiB).
TEST(LargeFile, CountsMoreLinesThanThirtyTwoBitsHold) {
    ViewerRun run;
    std::filesystem::path path = run.folder() / "many-lines.txt";
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> line_ends(std::size_t{1} << 24, '\n');
    for (int block = 0; block < 256; ++block)  // 256 blocks of 16 MiB: 2^32 line ends
        ASSERT_EQ(::write(fd, line_ends.data(), line_ends.size()), static_cast<ssize_t>(line_ends.size()));
    const char tail[] = "marker\n";
    ASSERT_EQ(::write(fd, tail, sizeof tail - 1), static_cast<ssize_t>(sizeof tail - 1));
    ::close(fd);

    std::vector<std::uint16_t> keys = {pc::WORD_END};
    keys.insert(keys.end(), 14, pc::WORD_DOWN);
    keys.push_back(letter('q'));
    ASSERT_TRUE(run.run({path.string()}, keys));
    std::filesystem::remove(path);
    const auto& screens = run.screens();
    ASSERT_EQ(screens.size(), 16u);
    // 4,294,967,297 lines in pages of 23: the last page starts at line
    // 4,294,967,285 and shows the marker on its thirteenth row; Down goes on
    // past line 4,294,967,295 until the marker is the top line.
    const Screen& end = screens[1];
    EXPECT_EQ(end.text(0, viewer::TITLE_NUMBER_COLUMN, 10), "4294967285");
    EXPECT_EQ(end.text(13, 0, 8), " marker ");
    EXPECT_EQ(screens[12].text(0, viewer::TITLE_NUMBER_COLUMN, 10), "4294967296");
    EXPECT_EQ(screens[12].text(2, 0, 8), " marker ");
    for (const Screen* last : {&screens[13], &screens[15]}) {
        EXPECT_EQ(last->text(0, viewer::TITLE_NUMBER_COLUMN, 10), "4294967297");
        EXPECT_EQ(last->text(1, 0, 8), " marker ");
    }
}

}  // namespace
}  // namespace viewer_test
