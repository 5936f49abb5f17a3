// The page index as it is kept: the start of every PAGES_PER_ENTRY-th page
// only, so that no file makes it large (a 4 GB file of empty lines needs
// some 6 MB). The pages between two entries are found by scanning their
// lines when one of them is wanted (page_index.cpp), and the last group so
// found is kept, so moving about near the screen costs no scan.
#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

// Where page starts go while pages are counted.
class PageSink {
  public:
    // The next page starts at offset start.
    virtual void add_page(std::uint64_t start) = 0;
    // How many pages, from the next one on, the sink keeps no start of: the
    // scanner passes them by counting lines, without finding where they begin.
    virtual std::uint64_t unkept_pages() const { return 0; }
    // The next count pages, all of them unkept.
    virtual void add_unkept_pages(std::uint64_t count) { (void)count; }

  protected:
    ~PageSink() = default;
};

class PageEntries : public PageSink {
  public:
    static constexpr std::uint32_t PAGES_PER_ENTRY = 256;

    PageEntries() { clear(); }

    // One page, starting at offset 0.
    void clear() {
        entries_.assign(1, 0);
        pages_ = 1;
        forget_group();
    }
    void add_page(std::uint64_t start) override {
        if (pages_ % PAGES_PER_ENTRY == 0) {
            entries_.push_back(start);
        }
        forget_group_of(pages_, 1);
        ++pages_;
    }
    std::uint64_t unkept_pages() const override {
        std::uint64_t into_group = pages_ % PAGES_PER_ENTRY;
        return into_group == 0 ? 0 : PAGES_PER_ENTRY - into_group;
    }
    void add_unkept_pages(std::uint64_t count) override {
        forget_group_of(pages_, count);
        pages_ += count;
    }
    // Forgets every page from `pages` on (at least one stays).
    void keep_pages(std::uint64_t pages) {
        pages_ = pages == 0 ? 1 : pages;
        entries_.resize(static_cast<std::size_t>((pages_ - 1) / PAGES_PER_ENTRY + 1));
        forget_group();
    }

    std::uint64_t pages() const { return pages_; }
    // The start of page group * PAGES_PER_ENTRY.
    std::uint64_t entry(std::uint64_t group) const { return entries_[static_cast<std::size_t>(group)]; }
    const std::vector<std::uint64_t>& entries() const { return entries_; }

    // The starts of every page of one group, once scanned.
    bool holds_group(std::uint64_t group) const { return group_ == group && !group_starts_.empty(); }
    const std::vector<std::uint64_t>& group_starts() const { return group_starts_; }
    void keep_group(std::uint64_t group, std::vector<std::uint64_t> starts) {
        group_ = group;
        group_starts_ = static_cast<std::vector<std::uint64_t>&&>(starts);
    }
    void forget_group() { group_starts_.clear(); }

  private:
    // The group kept is forgotten when pages are added to it (an index
    // still being built).
    void forget_group_of(std::uint64_t first, std::uint64_t count) {
        if (!group_starts_.empty() && group_ >= first / PAGES_PER_ENTRY &&
            group_ <= (first + count - 1) / PAGES_PER_ENTRY) {
            forget_group();
        }
    }

    std::vector<std::uint64_t> entries_;
    std::uint64_t pages_ = 1;
    std::uint64_t group_ = 0;
    std::vector<std::uint64_t> group_starts_;
};

}  // namespace viewer
