// The sparse page index against the reader's own lines: every page's start
// and the page of every offset, across many groups of pages; and a file
// that grows or shrinks under the index, which extend_page_index must leave
// exactly as a fresh build of the file as it now is.
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "console/buffered_file.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

std::string random_lines(std::mt19937& random, std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text.append(random() % 40, static_cast<char>('a' + random() % 26));
        text += random() % 5 == 0 ? "\r" : random() % 2 ? "\n" : "\r\n";
    }
    return text;
}

// A viewer with the file open, indexed at rows lines a page.
struct IndexedFile {
    host::LinuxPc machine;
    viewer::Viewer v{machine};
    std::filesystem::path path;

    IndexedFile(const std::filesystem::path& file, unsigned rows) : path(file) {
        v.rows_per_page = rows;
        v.text_handle =
            console::open_buffered(machine, v.file_slots, path.c_str(), pc::DOS_ACCESS_READ).handle;
        viewer::build_page_index(v);
    }
    ~IndexedFile() { console::close_buffered(machine, v.file_slots, v.text_handle); }
};

// Each line's start, by the reader.
std::vector<std::uint64_t> line_starts(const std::filesystem::path& path) {
    IndexedFile file(path, 1);
    viewer::seek_top_line(file.v);
    std::vector<std::uint64_t> starts;
    std::uint64_t offset = 0;
    for (viewer::Line line = viewer::read_line(file.v); !line.end_of_file; line = viewer::read_line(file.v)) {
        starts.push_back(offset);
        offset += line.consumed;
    }
    return starts;
}

void expect_index_of(viewer::Viewer& v, const std::vector<std::uint64_t>& starts, std::uint64_t size) {
    unsigned rows = v.rows_per_page;
    ASSERT_EQ(v.total_lines, starts.size());
    ASSERT_EQ(v.last_page, starts.empty() ? 0 : (starts.size() - 1) / rows);
    EXPECT_EQ(v.indexed_length, size);
    for (std::uint32_t page = 0; page <= v.last_page; ++page) {
        std::uint64_t start = starts.empty() ? 0 : starts[page * rows];
        ASSERT_EQ(viewer::page_start(v, page), start) << "page " << page;
        ASSERT_EQ(viewer::page_of_offset(v, start), page) << "page " << page;
        if (start > 0) {
            ASSERT_EQ(viewer::page_of_offset(v, start - 1), page - 1) << "page " << page;
        }
    }
}

TEST(SparsePageIndex, GivesEveryPageAndThePageOfEveryOffset) {
    ViewerRun run;
    std::mt19937 random(31);
    // Over a thousand pages of two lines: several groups, scanned in any order.
    auto path = run.write_file("many.txt", random_lines(random, 60000));
    std::vector<std::uint64_t> starts = line_starts(path);
    IndexedFile file(path, 2);
    expect_index_of(file.v, starts, std::filesystem::file_size(path));
    for (int i = 0; i < 200; ++i) {
        std::uint32_t page = static_cast<std::uint32_t>(random() % (file.v.last_page + 1));
        ASSERT_EQ(viewer::page_start(file.v, page), starts[page * 2]) << page;
    }
}

void append(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

TEST(SparsePageIndex, ExtendsOverWhatWasAppendedAsAFreshBuildWould) {
    ViewerRun run;
    std::mt19937 random(37);
    for (int round = 0; round < 8; ++round) {
        // The old end may fall inside a line, between CR and LF, or on a page's end.
        std::string text = random_lines(random, 3000 + random() % 20000);
        std::size_t cut = text.size() - random() % 50;
        auto path = run.write_file("log.txt", text.substr(0, cut));
        IndexedFile file(path, 3);
        append(path, text.substr(cut));
        EXPECT_TRUE(viewer::extend_page_index(file.v));
        expect_index_of(file.v, line_starts(path), text.size());
        EXPECT_FALSE(viewer::extend_page_index(file.v));  // nothing new
    }
}

TEST(SparsePageIndex, AFileThatShrankIsIndexedAnewAndTheViewStaysInIt) {
    ViewerRun run;
    std::mt19937 random(41);
    auto path = run.write_file("s.txt", random_lines(random, 40000));
    IndexedFile file(path, 23);
    file.v.view.top_page = file.v.last_page;
    file.v.view.top_line = file.v.last_page * 23;
    file.v.commands.find_history.push_back(39000);
    run.write_file("s.txt", "one\r\ntwo\r\n");
    EXPECT_TRUE(viewer::extend_page_index(file.v));
    expect_index_of(file.v, {0, 5}, 10);
    EXPECT_EQ(file.v.view.top_page, 0u);
    EXPECT_EQ(file.v.view.top_line, 0u);
    EXPECT_TRUE(file.v.commands.find_history.empty());
}

TEST(SparsePageIndex, AFileWhoseSizeReadsAsNothingIsReadToItsEnd) {
    // /proc files say they are empty and still hold lines.
    IndexedFile file("/proc/self/status", 23);
    EXPECT_GT(file.v.total_lines, 5u);
    EXPECT_GT(file.v.indexed_length, 0u);
}

}  // namespace
}  // namespace viewer_test
