#include "host/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string temp_path(const char* name) {
    return std::string(TINTARAY_BUILD_DIR) + "/host_printer_" + name + "_" + std::to_string(getpid());
}

bool write_text(host::Printer& printer, const std::string& text) {
    return printer.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Printer, FileSettingCollectsTheBytesInOrder) {
    const std::string path = temp_path("collect");
    std::remove(path.c_str());
    {
        host::Printer printer(path);
        EXPECT_TRUE(write_text(printer, "first line"));
        EXPECT_TRUE(write_text(printer, "\r\n"));
        EXPECT_TRUE(write_text(printer, std::string("\xc9\xcd\x00\r\n", 5)));
    }
    EXPECT_EQ(read_file(path), std::string("first line\r\n\xc9\xcd\x00\r\n", 17));
    {
        host::Printer again(path);  // a later run appends
        EXPECT_TRUE(write_text(again, "more\r\n"));
    }
    EXPECT_EQ(read_file(path).substr(17), "more\r\n");
    std::remove(path.c_str());
}

TEST(Printer, UnwritableFileIsAWriteFault) {
    host::Printer printer(std::string(TINTARAY_BUILD_DIR) + "/no-such-folder/printer.txt");
    EXPECT_FALSE(write_text(printer, "x"));
    EXPECT_EQ(printer.close_idle_job(0), -1);
}

TEST(Printer, EnvironmentNamesTheFile) {
    const std::string path = temp_path("env");
    std::remove(path.c_str());
    setenv("TINTARY_PRINTER", path.c_str(), 1);
    {
        host::Printer printer;
        EXPECT_TRUE(write_text(printer, "via environment\r\n"));
    }
    unsetenv("TINTARY_PRINTER");
    EXPECT_EQ(read_file(path), "via environment\r\n");
    std::remove(path.c_str());
}

}  // namespace

namespace {

// A stand-in spooler on PATH: records its arguments and the job it reads.
class FakeSpooler {
public:
    FakeSpooler() : folder_(temp_path("spooler")) {
        mkdir(folder_.c_str(), 0755);
        const std::string script = folder_ + "/lp";
        std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> " << folder_ << "/args\ncat >> " << folder_
                              << "/jobs\necho end >> " << folder_ << "/jobs\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        setenv("PATH", (folder_ + ":" + old_path_).c_str(), 1);
    }
    ~FakeSpooler() {
        setenv("PATH", old_path_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    std::string file(const char* name) const { return read_file(folder_ + "/" + name); }

private:
    std::string folder_;
    std::string old_path_;
};

TEST(Printer, SpoolerGetsOneJobPerBurstWithoutAShell) {
    FakeSpooler spooler;
    host::Printer printer{std::string()};
    EXPECT_TRUE(write_text(printer, "line; $(not run)\r\n"));
    EXPECT_TRUE(write_text(printer, "second\r\n"));
    EXPECT_GT(printer.close_idle_job(0), 0);  // just written: not idle yet
    EXPECT_EQ(printer.close_idle_job(UINT64_MAX / 2), -1);  // idle long enough: the job is handed over
    EXPECT_EQ(spooler.file("jobs"), "line; $(not run)\r\nsecond\r\nend\n");
    EXPECT_TRUE(write_text(printer, "next job\r\n"));
    printer.finish();
    EXPECT_EQ(spooler.file("jobs"), "line; $(not run)\r\nsecond\r\nend\nnext job\r\nend\n");
    EXPECT_EQ(spooler.file("args"), "-s\n-s\n");
}

}  // namespace
