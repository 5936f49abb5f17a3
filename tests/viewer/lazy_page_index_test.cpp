// The page index built as the view needs it, slice by slice, from what a
// find reads, or to a given line or offset in any order, must be the index
// the full pass builds: the same page starts, line count and page of every
// offset, on files of every line-end kind, also when the file grows or
// shrinks before the scan is done.
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "console/buffered_file.h"
#include "host/linux/linux_drive.h"
#include "support/faulty_drive.h"
#include "support/line_end_text.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;

// A viewer with the file open, its index started but nothing read.
struct OpenFile {
    host::LinuxPc machine;
    viewer::Viewer v{machine};

    OpenFile(const fs::path& path, unsigned rows) {
        v.rows_per_page = rows;
        v.text_handle =
            console::open_buffered(machine, v.file_slots, path.c_str(), pc::DOS_ACCESS_READ).handle;
        viewer::start_page_index(v);
    }
    ~OpenFile() { console::close_buffered(machine, v.file_slots, v.text_handle); }
    void build() { viewer::build_page_index(v); }
};

std::string lines_ended_by(std::mt19937& random, std::size_t size, const std::string& end) {
    std::string text;
    while (text.size() < size) {
        text.append(random() % 70, static_cast<char>('a' + random() % 26));
        text += end;
    }
    return text;
}

// Several slices of each kind: the rules mixed, CR LF, LF and CR alone,
// short lines, one letter without a line end (4,096-byte pieces).
std::vector<std::pair<std::string, std::string>> texts_of_every_kind() {
    std::mt19937 random(23);
    return {
        {"every rule", random_line_end_text(random, 2500000)},
        {"CR LF", lines_ended_by(random, 2300000, "\r\n")},
        {"LF", lines_ended_by(random, 2300000, "\n")},
        {"CR", lines_ended_by(random, 2300000, "\r")},
        {"short lines", std::string(2200000 / 10 * 10, '\n')},
        {"one letter", std::string(2200000, 'a')},
    };
}

void expect_same_index(viewer::Viewer& lazy, viewer::Viewer& whole) {
    ASSERT_TRUE(viewer::page_index_complete(lazy));
    ASSERT_EQ(lazy.total_lines, whole.total_lines);
    ASSERT_EQ(lazy.last_page, whole.last_page);
    EXPECT_EQ(lazy.indexed_length, whole.indexed_length);
    for (viewer::PageNumber page = 0; page <= whole.last_page; ++page) {
        ASSERT_EQ(viewer::page_start(lazy, page), viewer::page_start(whole, page)) << "page " << page;
    }
}

TEST(LazyPageIndex, GivesThePagesOfTheFullPassHoweverItIsBuilt) {
    ViewerRun run;
    std::mt19937 random(7);
    for (const auto& [kind, text] : texts_of_every_kind()) {
        for (unsigned rows : {23u, 48u}) {
            SCOPED_TRACE(kind + ", " + std::to_string(rows) + " rows");
            fs::path path = run.write_file("t.txt", text);
            OpenFile whole(path, rows);
            whole.build();
            OpenFile lazy(path, rows);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
            while (!viewer::page_index_complete(lazy.v)) {
                std::uint64_t at = lazy.v.indexed_length;
                switch (random() % 4) {
                    case 0:
                        viewer::index_slice(lazy.v);
                        break;
                    case 1:
                        viewer::index_lines(lazy.v, lazy.v.total_lines + random() % 30000);
                        break;
                    case 2: {
                        // As a find reads: a window that overlaps what is indexed.
                        std::uint64_t from = at - std::min<std::uint64_t>(at, random() % 5000);
                        std::uint64_t count =
                            std::min<std::uint64_t>(text.size() - from, 1 + random() % 300000);
                        viewer::index_bytes_read(lazy.v, bytes + from, static_cast<std::uint32_t>(count),
                                                 from);
                        break;
                    }
                    default: {
                        std::uint64_t offset = at + random() % 400000;
                        if (offset < text.size()) {
                            ASSERT_EQ(viewer::page_of_offset(lazy.v, offset),
                                      viewer::page_of_offset(whole.v, offset))
                                << offset;
                        }
                    }
                }
                ASSERT_LE(lazy.v.total_lines, whole.v.total_lines);
                ASSERT_EQ(viewer::page_start(lazy.v, lazy.v.last_page),
                          viewer::page_start(whole.v, lazy.v.last_page));
            }
            expect_same_index(lazy.v, whole.v);
        }
    }
}

// The scan reaches the length the file had when it began; what is appended
// meanwhile is taken in by extend_page_index, and a file cut short, below
// or above what is indexed, ends the scan where it now ends.
TEST(LazyPageIndex, AFileThatGrowsOrShrinksBeforeTheScanIsDone) {
    ViewerRun run;
    std::mt19937 random(3);
    const std::string text = random_line_end_text(random, 3000000);
    const std::string more = random_line_end_text(random, 700000);
    struct Case {
        const char* what;
        std::size_t cut;  // the length the file is cut to, or 0 to append `more`
    };
    for (const Case& c : {Case{"grows", 0}, Case{"cut below the indexed bytes", 300000},
                          Case{"cut beyond them", 2000000}, Case{"cut to nothing", 1}}) {
        SCOPED_TRACE(c.what);
        fs::path path = run.write_file("t.txt", text);
        OpenFile lazy(path, 23);
        viewer::index_lines(lazy.v, 1000);
        lazy.v.view.top_line = lazy.v.view.top_page = 0;
        ASSERT_FALSE(viewer::page_index_complete(lazy.v));
        ASSERT_LT(lazy.v.indexed_length, 2000000u);
        if (c.cut == 0) {
            std::ofstream(path, std::ios::binary | std::ios::app) << more;
        } else {
            fs::resize_file(path, c.cut - 1);
        }
        while (!viewer::page_index_complete(lazy.v))
            viewer::index_slice(lazy.v);
        if (c.cut == 0) {
            EXPECT_EQ(lazy.v.indexed_length, text.size()) << "as far as the file reached";
            EXPECT_TRUE(viewer::extend_page_index(lazy.v));
            viewer::index_lines(lazy.v, ~viewer::LineNumber{0});
        }
        OpenFile whole(path, 23);
        whole.build();
        expect_same_index(lazy.v, whole.v);
        EXPECT_FALSE(viewer::extend_page_index(lazy.v)) << "nothing changed since";
    }
}

// A read that fails while the rest of a large file is indexed (between
// keys, for End, for a find) ends the file there: the viewer goes on with
// what it read and ends when asked, whichever read fails.
TEST(LazyPageIndex, AReadThatFailsPartWayEndsTheFileThereAndNothingHangs) {
    const std::vector<std::uint16_t> keys = {pc::WORD_END, pc::WORD_HOME,      letter('f'), letter('z'),
                                             letter('\r'), pc::WORD_PAGE_DOWN, letter('q')};
    auto run_with = [&](pc::FaultyDrive& drive) {
        ViewerRun run;
        run.drive = &drive;
        run.write_file("t.txt", numbered_lines(150000));
        return run.run({(run.folder() / "t.txt").string()}, keys);
    };
    host::LinuxDrive counted_drive;
    pc::FaultyDrive counter(counted_drive);
    ASSERT_TRUE(run_with(counter));
    const int reads = counter.count(pc::Fault::READ_ERROR);
    ASSERT_GT(reads, 4);
    for (int nth = 2; nth <= reads; ++nth) {
        host::LinuxDrive linux_drive;
        pc::FaultyDrive faulty(linux_drive);
        faulty.inject(pc::Fault::READ_ERROR, nth);
        EXPECT_TRUE(run_with(faulty)) << "read " << nth << " of " << reads << " failed";
        EXPECT_TRUE(faulty.struck());
    }
}

}  // namespace
}  // namespace viewer_test
