// Views of a file's bytes without a copy: they are the file's bytes, move
// the position as a read does, are given only whole, and a file that gets
// shorter under its view neither ends the program nor passes zeros off as
// its bytes; a search through views finds what reads find.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "console/file_search.h"
#include "host/linux/linux_pc.h"
#include "pc/host_services.h"
#include "support/temp_folder.h"

using namespace pc;

namespace {

std::string pages_of_text(std::size_t pages) {
    std::string text;
    for (std::size_t i = 0; i < pages * 4096; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(FileView, IsTheFilesBytesAndMovesThePositionAsAReadWould) {
    TempFolder dir;
    const std::string text = pages_of_text(3);
    host::LinuxPc m;
    HandleResult h = m.dos_open(dir.write("v.txt", text).c_str(), DOS_ACCESS_READ);
    ASSERT_TRUE(h.ok());
    m.dos_seek(h.handle, DOS_SEEK_FROM_START, 100);
    FileView view = view_file(m, h.handle, 5000);
    ASSERT_NE(view.bytes, nullptr);
    ASSERT_EQ(view.count, 5000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.bytes), 5000), text.substr(100, 5000));
    EXPECT_EQ(m.dos_seek(h.handle, DOS_SEEK_FROM_CURRENT, 0).position, 5100u);
    EXPECT_TRUE(view_was_whole(m));
    // Past the end there is no view, and the position stays.
    EXPECT_EQ(view_file(m, h.handle, 8000).bytes, nullptr);
    EXPECT_EQ(m.dos_seek(h.handle, DOS_SEEK_FROM_CURRENT, 0).position, 5100u);
}

TEST(FileView, AFileCutShortUnderItsViewReadsAsZerosAndSaysSo) {
    TempFolder dir;
    const std::string path = dir.write("cut.txt", pages_of_text(4));
    host::LinuxPc m;
    HandleResult h = m.dos_open(path.c_str(), DOS_ACCESS_READ);
    ASSERT_TRUE(h.ok());
    FileView view = view_file(m, h.handle, 4 * 4096);
    ASSERT_NE(view.bytes, nullptr);
    EXPECT_EQ(view.bytes[3 * 4096], 'a' + (3 * 4096) % 26);
    std::filesystem::resize_file(path, 4096);
    // The last page has left the file: reading it must not end the program.
    unsigned sum = 0;
    for (std::size_t i = 2 * 4096; i < 4 * 4096; ++i)
        sum += view.bytes[i];
    EXPECT_EQ(sum, 0u);
    EXPECT_FALSE(view_was_whole(m));
    // A view made after the cut is whole again.
    m.dos_seek(h.handle, DOS_SEEK_FROM_START, 0);
    ASSERT_NE(view_file(m, h.handle, 4096).bytes, nullptr);
    EXPECT_TRUE(view_was_whole(m));
}

// A file of 64 MB and more is searched through views; texts across a view's
// end and beyond the last whole view are found where they stand.
TEST(FileView, ASearchThroughViewsFindsWhatReadsFind) {
    TempFolder dir;
    const std::string path = dir.file("big.txt");
    const std::uint64_t view = 64u << 20;
    struct Case {
        std::uint64_t at;
        const char* text;
        const char* typed;
    };
    // The search starts at `from`, so slices and views are counted from there.
    const std::uint64_t from = 10;
    const Case cases[] = {
        {1000, "Needle", "NEEDLE"},                   // in the first slice
        {from + (1u << 20) - 3, "needle", "NEEDLE"},  // across two slices
        {from + view - 2, "needle", "NEEDLE"},        // across two views
        {view + 5000, "x", "X"},                      // in the second view
        {2 * view + 100, "tail!", "TAIL!"},           // in the tail, which is read
    };
    for (const Case& c : cases) {
        { std::ofstream out(path, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(path, 2 * view + 4096);  // zeros, made quickly
        {
            std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(static_cast<std::streamoff>(c.at));
            out << c.text;
        }
        host::LinuxPc m;
        HandleResult h = m.dos_open(path.c_str(), DOS_ACCESS_READ);
        ASSERT_TRUE(h.ok());
        m.dos_seek(h.handle, DOS_SEEK_FROM_START, static_cast<std::int64_t>(from));
        console::SearchResult found = console::search_file(m, h.handle, c.typed);
        EXPECT_TRUE(found.found) << c.at;
        EXPECT_EQ(found.distance, c.at - from) << c.at;
        m.dos_close(h.handle);
    }
}

}  // namespace
