// The first screen of the manual as the delivered viewer shows it: the
// program file made by the build, with its compiled patterns.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "settings/data_image.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

// The built viewer program is copied into a scratch folder with its hues switched on, the manual
// is put beside it, and the viewer is run there without arguments until Q ends it. The final
// screen is then compared with the first 23 lines of the manual, read straight from the file by
// first_lines(). The expected text and message colours come from the same program bytes, at fixed
// distances from the settings marker, so changed default colours do not break the test.
std::vector<std::string> first_lines(const std::filesystem::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < count && std::getline(in, line)) {
        // The stream is binary and getline() splits at LF only, so the CR of a CR LF pair is still
        // there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(DeliveredManual, FirstScreenShowsTheManualInThePatternsColours) {
    std::filesystem::path build = TINTARAY_BUILD_DIR;
    std::filesystem::path manual = std::filesystem::path(TINTARAY_SOURCE_DIR) / "delivered" / "TINTARY.DOC";
    // A tree where the program or the manual is missing skips the test instead of failing it.
    if (!std::filesystem::exists(build / "tintary") || !std::filesystem::exists(manual)) {
        GTEST_SKIP() << "the delivered viewer is not built";
    }
    ViewerRun run;
    std::ifstream in(build / "tintary", std::ios::binary);
    std::string program(std::istreambuf_iterator<char>(in), {});
    std::vector<std::uint8_t> bytes(program.begin(), program.end());
    std::optional<std::size_t> marker = settings::find_settings_marker(bytes);
    ASSERT_TRUE(marker);
    // Only the copy in memory is patched; the build's own file is just read.
    program[*marker + 7] = 1;  // hues on, as after the colour question
    run.write_file("tintary", program);
    std::filesystem::copy_file(manual, run.folder() / "TINTARY.DOC");

    // The current folder belongs to the whole process. It is put back before ASSERT_TRUE, which
    // returns from the test on failure and would otherwise leave later tests in the scratch
    // folder.
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(run.folder());
    bool ended = run.run({}, {letter('q')});
    std::filesystem::current_path(here);
    ASSERT_TRUE(ended);

    const Screen& screen = run.last_screen();
    const std::uint8_t text_attr = static_cast<std::uint8_t>(program[*marker + 4]);
    const std::uint8_t message_attr = static_cast<std::uint8_t>(program[*marker + 5]);
    EXPECT_EQ(screen.text(0, 0, viewer::TITLE_NUMBER_COLUMN), " Tintaray \x04 ");
    EXPECT_EQ(screen.text(0, viewer::TITLE_NUMBER_COLUMN, viewer::TITLE_NUMBER_WIDTH), "     1");
    EXPECT_EQ(screen.text(0, viewer::TITLE_FILE_NAME_COLUMN, 12), "TINTARY.DOC ");
    EXPECT_EQ(screen.attr(0, 0), message_attr);
    EXPECT_EQ(screen.attr(24, 0), message_attr);
    std::vector<std::string> lines = first_lines(manual, 23);
    ASSERT_EQ(lines.size(), 23u);
    int coloured = 0;
    for (int row = 1; row <= 23; ++row) {
        std::string expected = " " + lines[static_cast<std::size_t>(row - 1)];
        // Pads a short line with blanks to the full row and cuts a long one at 80 columns, blank
        // first column included.
        expected.resize(80, ' ');
        // Hidden stretches are drawn in their colour too; the characters stay.
        EXPECT_EQ(screen.text(row), expected) << "row " << row;
        for (int column = 0; column < 80; ++column) {
            if (screen.attr(row, column) != text_attr)
                ++coloured;
        }
    }
    // Asks for more coloured cells than one whole row holds, without fixing which parts the
    // patterns colour.
    EXPECT_GT(coloured, 80) << "the patterns colour parts of the first page";
}

}  // namespace
}  // namespace viewer_test
