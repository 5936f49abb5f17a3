/*
 * Checks where a Printer puts its bytes: appended to a file named by its argument or by
 * TINTARY_PRINTER, or handed as jobs to an lp command found on PATH. The file tests read the
 * result after the printer has been destroyed, while the spooler test reads what FakeSpooler's
 * script has written. Both environment variables belong to the whole process, so they are put back
 * or removed after use.
 */
#include "host/linux/printer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool write_text(host::Printer& printer, const std::string& text) {
    return printer.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Printer, FileSettingCollectsTheBytesInOrder) {
    TempFolder dir;
    const std::string path = dir.file("printer.txt");
    {
        host::Printer printer(path);
        EXPECT_TRUE(write_text(printer, "first line"));
        EXPECT_TRUE(write_text(printer, "\r\n"));
        EXPECT_TRUE(write_text(printer, std::string("\xc9\xcd\x00\r\n", 5)));
    }
    // The three writes are 10, 2 and 5 bytes, 17 together; the explicit lengths keep the 00h,
    // where a plain literal would end. The check of the appended text below skips these 17.
    EXPECT_EQ(read_file(path), std::string("first line\r\n\xc9\xcd\x00\r\n", 17));
    {
        host::Printer again(path);  // a later run appends
        EXPECT_TRUE(write_text(again, "more\r\n"));
    }
    EXPECT_EQ(read_file(path).substr(17), "more\r\n");
}

TEST(Printer, UnwritableFileIsAWriteFault) {
    TempFolder dir;
    host::Printer printer(dir.file("no-such-folder/printer.txt"));
    EXPECT_FALSE(write_text(printer, "x"));
    // The failed write leaves no open job to wait for, hence -1.
    EXPECT_EQ(printer.close_idle_job(0), -1);
}

TEST(Printer, EnvironmentNamesTheFile) {
    TempFolder dir;
    const std::string path = dir.file("printer.txt");
    setenv("TINTARY_PRINTER", path.c_str(), 1);
    {
        host::Printer printer;
        EXPECT_TRUE(write_text(printer, "via environment\r\n"));
    }
    unsetenv("TINTARY_PRINTER");
    EXPECT_EQ(read_file(path), "via environment\r\n");
}

}  // namespace

namespace {

// A stand-in spooler on PATH: records its arguments and the job it reads.
class FakeSpooler {
  public:
    FakeSpooler() {
        // Each run adds its arguments as one line to args, copies its input to jobs and then
        // writes "end", which marks both the border between jobs and the completion of one.
        const std::string script =
            dir_.write("lp", "#!/bin/sh\necho \"$@\" >> " + dir_.file("args") + "\ncat >> " +
                                 dir_.file("jobs") + "\necho end >> " + dir_.file("jobs") + "\n");
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        // The old PATH stays behind the new folder because the script itself needs cat from it.
        setenv("PATH", (dir_.path() + ":" + old_path_).c_str(), 1);
    }
    ~FakeSpooler() { setenv("PATH", old_path_.c_str(), 1); }
    std::string file(const char* name) const { return read_file(dir_.file(name)); }
    // The spooler runs on after its job is handed over (nobody waits for
    // it): the file once it holds what is expected, or as it is after 5 s.
    std::string file_once(const char* name, const std::string& expected) const {
        for (int i = 0; i < 250 && file(name) != expected; ++i)
            usleep(20000);
        return file(name);
    }

  private:
    TempFolder dir_;
    std::string old_path_;
};

TEST(Printer, SpoolerGetsOneJobPerBurstWithoutAShell) {
    FakeSpooler spooler;
    host::Printer printer{std::string()};
    // A shell would act on the semicolon and the $( ), so they must arrive in the job unchanged.
    EXPECT_TRUE(write_text(printer, "line; $(not run)\r\n"));
    EXPECT_TRUE(write_text(printer, "second\r\n"));
    EXPECT_GT(printer.close_idle_job(0), 0);                // just written: not idle yet
    EXPECT_EQ(printer.close_idle_job(UINT64_MAX / 2), -1);  // idle long enough: the job is handed over
    EXPECT_EQ(spooler.file_once("jobs", "line; $(not run)\r\nsecond\r\nend\n"),
              "line; $(not run)\r\nsecond\r\nend\n");
    EXPECT_TRUE(write_text(printer, "next job\r\n"));
    // Hands over the open job at once, without a check that it has been idle.
    printer.finish();
    EXPECT_EQ(spooler.file_once("jobs", "line; $(not run)\r\nsecond\r\nend\nnext job\r\nend\n"),
              "line; $(not run)\r\nsecond\r\nend\nnext job\r\nend\n");
    // Needs no waiting: the script writes args before it copies the job, and the second "end" has
    // been looked for above. Two lines mean two jobs for three writes.
    EXPECT_EQ(spooler.file("args"), "-s\n-s\n");
}

}  // namespace
