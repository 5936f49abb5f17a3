// The mapped view, and the SIGBUS handler that keeps a shrunken file from
// ending the process.
#include "host/linux/file_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace host {

namespace {

// The view, as the handler sees it. The programs run one thread.
struct View {
    const void* owner = nullptr;
    std::uint8_t* start = nullptr;  // page-aligned
    std::size_t length = 0;
};
View view;
volatile sig_atomic_t spoilt = 0;
volatile std::uintptr_t guarded_start = 0;
volatile std::uintptr_t guarded_end = 0;
// The handler before this one (the terminal's, which gives the terminal
// back), for the faults that are no view's.
struct sigaction before_guard {};

std::size_t page_size() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// A page of the view beyond the file's end gets a page of zeros in its
// place, and the access that faulted is made again. A fault anywhere else
// is a fault of the program: the handler found before takes it, and the
// access that faulted, made again, ends the program.
void on_bus_error(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address >= guarded_start && address < guarded_end) {
        void* page = reinterpret_cast<void*>(address & ~(page_size() - 1));
        if (::mmap(page, page_size(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            spoilt = 1;
            return;
        }
    }
    ::sigaction(signal, &before_guard, nullptr);
}

bool guard_installed() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &before_guard) == 0;
    }();
    return installed;
}

void unmap() {
    guarded_start = 0;
    guarded_end = 0;
    if (view.start != nullptr)
        ::munmap(view.start, view.length);
    view = View{};
}

}  // namespace

const std::uint8_t* map_view(const void* owner, int fd, std::uint64_t offset, std::uint32_t count) {
    unmap();
    if (count == 0 || !guard_installed())
        return nullptr;
    const std::uint64_t start = offset & ~static_cast<std::uint64_t>(page_size() - 1);
    const std::size_t length = static_cast<std::size_t>(offset - start) + count;
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
    if (mapped == MAP_FAILED)
        return nullptr;
    view = View{owner, static_cast<std::uint8_t*>(mapped), length};
    spoilt = 0;
    guarded_start = reinterpret_cast<std::uintptr_t>(mapped);
    guarded_end = guarded_start + length;
    return view.start + (offset - start);
}

void drop_view(const void* owner) {
    if (view.owner == owner)
        unmap();
}

bool view_whole() { return spoilt == 0; }

}  // namespace host
