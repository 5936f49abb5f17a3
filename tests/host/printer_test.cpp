#include "host/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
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
