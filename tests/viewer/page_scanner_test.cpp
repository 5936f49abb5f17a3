// The page index built from blocks must match, line for line, what the
// buffered reader delivers: the same line count and page offsets on files
// made to hit every rule (CR, CR LF, lone LF, 4,096-byte pieces, a CR as the
// 4,096th byte, Ctrl-Z, line ends across block boundaries).
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "host/linux/linux_pc.h"
#include "console/buffered_file.h"
#include "viewer/core/page_scanner.h"
#include "viewer/core/page_index.h"
#include "viewer/core/viewer_state.h"
#include "viewer_harness.h"
#include "support/line_end_text.h"

namespace viewer_test {
namespace {

// Every page start the scanner finds, page 0 first.
struct PageStarts : viewer::PageSink {
    std::vector<std::uint64_t> starts{0};
    void add_page(std::uint64_t start) override { starts.push_back(start); }
};

// The line starts the reader gives, one read_line at a time.
std::vector<std::uint64_t> starts_by_reader(ViewerRun& run, const std::string& text) {
    auto path = run.write_file("r.txt", text);
    host::LinuxPc machine;
    viewer::Viewer v(machine);
    console::OpenResult opened =
        console::open_buffered(machine, v.file_slots, path.c_str(), pc::DOS_ACCESS_READ);
    EXPECT_TRUE(opened.ok);
    v.text_handle = opened.handle;
    std::vector<std::uint64_t> starts;
    std::uint64_t offset = 0;
    for (;;) {
        viewer::Line line = viewer::read_line(v);
        if (line.end_of_file)
            break;
        starts.push_back(offset);
        offset += line.consumed;
    }
    return starts;
}

std::vector<std::uint64_t> starts_by_scanner(const std::string& text, std::size_t block,
                                             console::LineCompare compare) {
    // One line a page: the page index holds every line's start.
    PageStarts starts_by_page;
    viewer::PageScanner scanner(1, starts_by_page, ~std::uint64_t{0}, compare);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size(); at += block) {
        scanner.feed(bytes + at, std::min(block, text.size() - at));
    }
    scanner.finish();
    std::vector<std::uint64_t> starts = starts_by_page.starts;
    if (scanner.total_lines() == 0)
        starts.clear();
    EXPECT_EQ(scanner.total_lines(), starts.size());
    return starts;
}

TEST(PageScanner, FindsTheReadersLinesOnEveryRule) {
    ViewerRun run;
    std::vector<std::string> texts = {
        "",
        "a",
        "\r",
        "\n",
        "\r\n",
        "\n\r",
        "a\r\rb",
        "a\n\nb\r\n\r\n",
        std::string(4096, 'a'),
        std::string(4096, 'a') + "\r\n",
        std::string(4095, 'a') + "\r\nb",
        std::string(4095, 'a') + "\r",
        std::string(4096, 'a') + "\n",
        std::string(8193, 'a'),
        std::string(5000, 'a') + "\r\n" + std::string(3, 'b'),
        std::string(4096, '\r'),
    };
    std::mt19937 random(7);
    for (int i = 0; i < 30; ++i)
        texts.push_back(random_line_end_text(random, 1 + random() % 30000));
    for (const std::string& text : texts) {
        std::vector<std::uint64_t> expected = starts_by_reader(run, text);
        for (auto compare : console::ALL_VECTOR_COMPARES) {
            if (!console::has_vector_compare(compare))
                continue;
            for (std::size_t block : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{200},
                                      std::size_t{4096}, std::size_t{1} << 20}) {
                EXPECT_EQ(starts_by_scanner(text, block, compare), expected)
                    << "size " << text.size() << " block " << block << " compare "
                    << static_cast<int>(compare);
            }
        }
    }
}

// Pages of rows lines by the scanner, fed in blocks of block bytes.
std::vector<std::uint64_t> pages_by_scanner(const std::string& text, unsigned rows, std::size_t block,
                                            console::LineCompare compare) {
    PageStarts pages;
    viewer::PageScanner scanner(rows, pages, ~std::uint64_t{0}, compare);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size(); at += block) {
        scanner.feed(bytes + at, std::min(block, text.size() - at));
    }
    scanner.finish();
    return pages.starts;
}

TEST(PageScanner, CountsOrdinaryTextsPagesAsTheReaderWould) {
    // Lines of 0 to 99 characters with LF or CR LF ends, now and then a lone
    // CR: the strides that are counted whole, and the pages that start in them.
    ViewerRun run;
    std::mt19937 random(3);
    for (const char* end : {"\r\n", "\n", "mixed"}) {
        std::string text;
        while (text.size() < 200000) {
            text.append(random() % 100, static_cast<char>('a' + random() % 26));
            std::string e = end;
            if (e == "mixed")
                e = random() % 7 == 0 ? "\r" : random() % 2 ? "\n" : "\r\n";
            text += e;
        }
        std::vector<std::uint64_t> starts = starts_by_reader(run, text);
        for (unsigned rows : {1u, 2u, 23u, 43u}) {
            std::vector<std::uint64_t> expected;
            for (std::size_t k = 0; k < starts.size(); k += rows)
                expected.push_back(starts[k]);
            for (auto compare : console::ALL_VECTOR_COMPARES) {
                if (!console::has_vector_compare(compare))
                    continue;
                for (std::size_t block : {std::size_t{100}, std::size_t{256} << 10}) {
                    EXPECT_EQ(pages_by_scanner(text, rows, block, compare), expected)
                        << "ends " << end << " rows " << rows << " block " << block;
                }
            }
        }
    }
}

// Keeps the start of every fifth page only, as the index keeps one page in
// a group: the pages between are passed by counting their lines.
struct EveryFifthPage : viewer::PageSink {
    std::vector<std::uint64_t> starts{0};
    std::uint64_t pages = 1;
    void add_page(std::uint64_t start) override {
        EXPECT_EQ(pages % 5, 0u) << "a start was looked for where none is kept";
        starts.push_back(start);
        ++pages;
    }
    std::uint64_t unkept_pages() const override { return pages % 5 == 0 ? 0 : 5 - pages % 5; }
    void add_unkept_pages(std::uint64_t count) override {
        EXPECT_LE(count, unkept_pages());
        pages += count;
    }
};

TEST(PageScanner, PassesThePagesASinkDoesNotKeepByCountingAlone) {
    ViewerRun run;
    std::mt19937 random(13);
    for (int i = 0; i < 8; ++i) {
        std::string text = random_line_end_text(random, 1 + random() % 40000);
        std::vector<std::uint64_t> starts = starts_by_reader(run, text);
        for (unsigned rows : {1u, 3u, 23u}) {
            std::vector<std::uint64_t> expected;
            for (std::size_t k = 0; k < starts.size(); k += 5 * rows)
                expected.push_back(starts[k]);
            if (expected.empty())
                expected.push_back(0);
            for (std::size_t block :
                 {std::size_t{1}, std::size_t{63}, std::size_t{200}, std::size_t{1} << 20}) {
                EveryFifthPage pages;
                viewer::PageScanner scanner(rows, pages, ~std::uint64_t{0});
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
                for (std::size_t at = 0; at < text.size(); at += block)
                    scanner.feed(bytes + at, std::min(block, text.size() - at));
                scanner.finish();
                EXPECT_EQ(pages.starts, expected) << "rows " << rows << " block " << block;
                EXPECT_EQ(pages.pages, std::max<std::uint64_t>(1, (starts.size() + rows - 1) / rows));
                EXPECT_EQ(scanner.total_lines(), starts.size());
            }
        }
    }
}

TEST(PageScanner, BuildsThePageIndexAsTheReaderWould) {
    ViewerRun run;
    std::mt19937 random(11);
    std::string text = random_line_end_text(random, 600000);
    std::vector<std::uint64_t> starts = starts_by_reader(run, text);
    auto path = run.write_file("p.txt", text);
    host::LinuxPc machine;
    viewer::Viewer v(machine);
    v.text_handle = console::open_buffered(machine, v.file_slots, path.c_str(), pc::DOS_ACCESS_READ).handle;
    viewer::build_page_index(v);
    ASSERT_EQ(v.total_lines, starts.size());
    ASSERT_EQ(v.last_page, (starts.size() - 1) / 23);
    for (std::uint32_t page = 0; page <= v.last_page; ++page) {
        EXPECT_EQ(viewer::page_start(v, page), starts[page * 23]) << page;
    }
}

// A file that grows while it is indexed: the index extended over each part
// as it is added is the index of the whole file, wherever the parts meet
// (inside a CR LF, a 4,096-byte piece, a page's first line).
TEST(PageScanner, AnIndexExtendedPartByPartIsTheIndexOfTheWhole) {
    ViewerRun run;
    std::mt19937 random(5);
    std::vector<std::string> texts = {std::string(100, 'a') + "\r\n" + std::string(9000, 'b') + "\r\nc\r\n"};
    for (int i = 0; i < 12; ++i)
        texts.push_back(random_line_end_text(random, 1 + random() % 60000));
    for (const std::string& text : texts) {
        auto whole_path = run.write_file("whole.txt", text);
        host::LinuxPc machine;
        viewer::Viewer whole(machine);
        whole.text_handle =
            console::open_buffered(machine, whole.file_slots, whole_path.c_str(), pc::DOS_ACCESS_READ).handle;
        viewer::build_page_index(whole);

        auto path = run.write_file("growing.txt", "");
        viewer::Viewer growing(machine);
        growing.text_handle =
            console::open_buffered(machine, growing.file_slots, path.c_str(), pc::DOS_ACCESS_READ).handle;
        viewer::build_page_index(growing);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (std::size_t at = 0; at < text.size();) {
            // Parts of 1 to 5,000 bytes, so that some end between CR and LF.
            std::size_t part = std::min<std::size_t>(text.size() - at, 1 + random() % 5000);
            out.write(text.data() + at, static_cast<std::streamsize>(part));
            out.flush();
            at += part;
            viewer::extend_page_index(growing);
        }
        EXPECT_EQ(growing.total_lines, whole.total_lines) << text.size();
        EXPECT_EQ(growing.last_page, whole.last_page);
        EXPECT_EQ(growing.indexed_length, whole.indexed_length);
        for (std::uint32_t page = 0; page <= whole.last_page; ++page) {
            EXPECT_EQ(viewer::page_start(growing, page), viewer::page_start(whole, page)) << text.size();
        }
        EXPECT_FALSE(viewer::extend_page_index(growing)) << "nothing was added";
    }
}

}  // namespace
}  // namespace viewer_test
