// The file the user names is the file shown: the title gives its name in
// capitals, but on Linux notes.txt and NOTES.TXT can be two files.
#include <gtest/gtest.h>

#include <string>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

TEST(FileName, TheFileAsNamedOpensEvenBesideItsCapitalisedTwin) {
    struct Case {
        const char* given;       // the name on the command line
        const char* first_line;  // the text that must show
        const char* title_name;  // the name in the title
    };
    const Case cases[] = {
        {"notes.txt", "small notes", "NOTES.TXT"},
        {"NOTES.TXT", "capital notes", "NOTES.TXT"},
        {"readme.txt", "capital readme", "README.TXT"},  // only README.TXT exists
    };
    for (const Case& c : cases) {
        ViewerRun run;
        run.write_file("notes.txt", "small notes\r\n");
        run.write_file("NOTES.TXT", "capital notes\r\n");
        run.write_file("README.TXT", "capital readme\r\n");
        ASSERT_FALSE(run.run({(run.folder() / c.given).string()}, {})) << c.given;
        const Screen& screen = run.last_screen();
        EXPECT_NE(screen.text(1).find(c.first_line), std::string::npos) << c.given << ": " << screen.text(1);
        EXPECT_NE(screen.text(0).find(std::string("/") + c.title_name + " "), std::string::npos)
            << c.given << ": " << screen.text(0);
    }
}

}  // namespace
}  // namespace viewer_test
