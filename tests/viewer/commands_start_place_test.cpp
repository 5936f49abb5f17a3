// The place the command line asks the view to start at: a line (+NUMBER),
// the end (+G), the first hit of a text (+/TEXT), found as F finds it.
#include "commands_fixture.h"

#include "pc/host_services.h"

namespace commands_test {
namespace {

class StartPlace : public CommandsTest {
  protected:
    void start_at(pc::StartPlace::Kind kind, std::uint64_t line, const std::string& text,
                  const std::string& contents) {
        set_up_machine_ = [=](host::LinuxPc& machine) { machine.set_start_place(kind, line, text); };
        start(contents);
        press({});
    }
};

TEST_F(StartPlace, EachPlaceShowsItsLineInTheTopRowOrOnTheFindRow) {
    struct Case {
        pc::StartPlace::Kind kind;
        std::uint64_t line;
        std::string text;
        std::uint32_t top_line;
        std::string first_row;
    };
    // 200 lines "line 0".."line 199" in pages of 23.
    const std::vector<Case> cases = {
        {pc::StartPlace::TOP, 0, "", 0, "line 0"},
        {pc::StartPlace::LINE, 1, "", 0, "line 0"},
        {pc::StartPlace::LINE, 51, "", 50, "line 50"},
        {pc::StartPlace::LINE, 5000, "", 199, "line 199"},       // past the end: the last line
        {pc::StartPlace::END, 0, "", 184, "line 184"},           // the last page's first line
        {pc::StartPlace::TEXT, 0, "LINE 140", 135, "line 135"},  // the hit on the find row (5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_row);
        start_at(c.kind, c.line, c.text, numbered_lines(200, 0));
        EXPECT_EQ(top_line(), c.top_line);
        EXPECT_EQ(row_trimmed(1), c.first_row);
        EXPECT_EQ(viewer().view.top_line,
                  viewer().view.top_page * viewer().rows_per_page + viewer().view.top_line_in_page);
    }
}

TEST_F(StartPlace, AFoundTextIsHighlightedAndNGoesOnFromItAndATextNotThereSaysSo) {
    start_at(pc::StartPlace::TEXT, 0, "needle", "a\r\nneedle one\r\nb\r\nneedle two\r\n");
    EXPECT_EQ(viewer().commands.find_hit_line, 1u);
    EXPECT_EQ(attr(2, 0), FIND_ATTR);
    type("n");
    EXPECT_EQ(viewer().commands.find_hit_line, 3u);

    start_at(pc::StartPlace::TEXT, 0, "absent", "a\r\nb\r\n");
    EXPECT_EQ(waited_row(1, 24), " Text Not Found!");
    EXPECT_EQ(top_line(), 0u);
}

}  // namespace
}  // namespace commands_test
