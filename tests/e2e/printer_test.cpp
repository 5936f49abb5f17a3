// The delivered viewer's printer in a real terminal: a printer file that is
// the very file being printed, a FIFO nobody reads, and a spooler that is
// slow to finish.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

using e2e::LEGEND_END;

std::string text_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PrinterInTerminal : public e2e::EndToEnd {
  protected:
    PrinterInTerminal() : e2e::EndToEnd("tintary-printer") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        for (int i = 1; i <= 40; ++i)
            lines_ += "log line " + std::to_string(i) + "\r\n";
        std::ofstream(folder_ / "log.txt", std::ios::binary) << lines_;
    }
    // The viewer on log.txt with its colour question answered.
    void start(e2e::Pane& pane, const std::string& settings) {
        pane.start(settings + " TINTARY_COLOR=Y exec ./tintary log.txt");
        ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    }
    std::string lines_;
};

// Printing into the file being printed ends with the file's length when
// printing began: the file holds its lines twice. (A limit on the file's
// size stops a print that would never end.)
TEST_F(PrinterInTerminal, AFileGrowingWhileItPrintsIsPrintedAsLongAsItWas) {
    e2e::Pane pane(folder_, 25);
    start(pane, "trap '' XFSZ; ulimit -f 2048; TINTARY_PRINTER=log.txt");
    pane.keys({"M-p"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_EQ(text_of(folder_ / "log.txt"), lines_ + lines_);
}

TEST_F(PrinterInTerminal, AFifoWithoutAReaderIsReportedAndNothingHangs) {
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0644), 0);
    e2e::Pane pane(folder_, 25);
    start(pane, "TINTARY_PRINTER=fifo");
    pane.keys({"M-p"});
    const bool reported = pane.wait_for(" Printer could not be written!", 24);
    // A viewer held in its open is let go before the test ends.
    const int reader = open((folder_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_TRUE(reported) << pane.dump();
    pane.keys({"x"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
    if (reader >= 0)
        close(reader);
}

// A spooler that takes long to finish its job holds neither the viewer's
// keys nor its exit.
TEST_F(PrinterInTerminal, ASlowSpoolerIsNotWaitedFor) {
    const fs::path lp = folder_ / "lp";
    std::ofstream(lp) << "#!/bin/sh\necho $$ > " << (folder_ / "lp.pid").string() << "\ncat > "
                      << (folder_ / "job").string() << "\nsleep 60\n";
    fs::permissions(lp, fs::perms(0755));
    e2e::Pane pane(folder_, 25);
    start(pane, "PATH=" + folder_.string() + ":$PATH");
    pane.keys({"M-p"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    // The job is handed over after 3 s without printing; then the spooler
    // sleeps on.
    std::this_thread::sleep_for(std::chrono::milliseconds(3600));
    pane.keys({"End"});
    const bool moved = pane.wait_for("log line 40", -1, 3000);
    pid_t spooler = static_cast<pid_t>(std::atoi(text_of(folder_ / "lp.pid").c_str()));
    const bool spooler_running = spooler > 0 && kill(spooler, 0) == 0;
    EXPECT_TRUE(moved) << pane.dump();
    EXPECT_TRUE(spooler_running);
    EXPECT_EQ(text_of(folder_ / "job"), lines_);
    pane.keys({"q"});
    pane.wait_until_ended();
    EXPECT_FALSE(pane.alive());
    if (spooler > 0)
        kill(spooler, SIGKILL);
}

// A printer that takes nothing more (a FIFO whose reader never reads, a
// spooler that sleeps without reading its job) holds only the print: Escape
// stops it, the viewer goes on, and SIGTERM during a stuck print still ends
// the viewer through its shutdown.
TEST_F(PrinterInTerminal, APrinterThatNeverReadsIsStoppedByEscapeAndEndedBySigterm) {
    std::string many;
    for (int i = 1; i <= 20000; ++i)
        many += "a line of the log, number " + std::to_string(i) + "\r\n";
    std::ofstream(folder_ / "log.txt", std::ios::binary) << many;  // more than a pipe holds
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0644), 0);
    const fs::path lp = folder_ / "lp";
    std::ofstream(lp) << "#!/bin/sh\necho $$ > " << (folder_ / "lp.pid").string() << "\nexec sleep 600\n";
    fs::permissions(lp, fs::perms(0755));
    struct Case {
        const char* printer;
        std::string settings;
    };
    const Case cases[] = {
        {"a FIFO nobody reads", "TINTARY_PRINTER=fifo"},
        {"a spooler that sleeps", "PATH=" + folder_.string() + ":$PATH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        // The reader holds the FIFO open and never reads.
        const int reader = open((folder_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        {
            e2e::Pane pane(folder_, 25);
            start(pane, c.settings);
            pane.keys({"M-p"});
            EXPECT_TRUE(pane.wait_for(" Printing...", 24)) << pane.dump();
            pane.keys({"Escape"});
            EXPECT_TRUE(pane.wait_for(" Printing Stopped!", 24)) << pane.dump();
            pane.keys({"x"});
            EXPECT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
            pane.keys({"M-p"});
            EXPECT_TRUE(pane.wait_for(" Printing...", 24)) << pane.dump();
            const pid_t viewer = static_cast<pid_t>(std::atoi(pane.format("#{pane_pid}").c_str()));
            ASSERT_GT(viewer, 0);
            kill(viewer, SIGTERM);
            pane.wait_until_ended();
            EXPECT_FALSE(pane.alive()) << pane.dump();
        }
        close(reader);
        const pid_t spooler = static_cast<pid_t>(std::atoi(text_of(folder_ / "lp.pid").c_str()));
        if (spooler > 0)
            kill(spooler, SIGKILL);
        fs::remove(folder_ / "lp.pid");
    }
}

}  // namespace
