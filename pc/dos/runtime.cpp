// The little of the C, C++ and compiler run-time that the system code needs
// on DOS, where neither libc nor libgcc exists for 16-bit code (the 32-bit
// libgcc cannot be linked into it). memcpy, memmove and memset are in
// real_calls.asm. Built with -fno-builtin, so that the loops below are not
// turned back into calls of themselves.
#include <cstddef>
#include <cstdint>
#include <new>

#include "pc/dos/real_mode.h"

using pc::dos::dos_call;
using pc::dos::dos_call_at;

extern "C" {

int memcmp(const void* a, const void* b, std::size_t n) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (; n != 0; --n, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}

void* memchr(const void* s, int c, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(s);
    for (; n != 0; --n, ++p)
        if (*p == static_cast<unsigned char>(c))
            return const_cast<unsigned char*>(p);
    return nullptr;
}

std::size_t strlen(const char* s) {
    std::size_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

std::size_t strnlen(const char* s, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && s[n] != 0)
        ++n;
    return n;
}

char* strrchr(const char* s, int c) {
    const char* last = nullptr;
    do {
        if (*s == static_cast<char>(c))
            last = s;
    } while (*s++ != 0);
    return const_cast<char*>(last);
}

char* strchr(const char* s, int c) {
    for (;; ++s) {
        if (*s == static_cast<char>(c))
            return const_cast<char*>(s);
        if (*s == 0)
            return nullptr;
    }
}

int strcmp(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// 64-bit division and bit counts, which g++ leaves to libgcc on a 32-bit
// target: one 32-bit divide where both fit, else shift and subtract.
std::uint64_t __udivmoddi4(std::uint64_t n, std::uint64_t d, std::uint64_t* remainder) {
    if (d == 0) {
        if (remainder != nullptr)
            *remainder = 0;
        return ~std::uint64_t{0};
    }
    if ((n >> 32) == 0 && (d >> 32) == 0) {
        const auto n32 = static_cast<std::uint32_t>(n);
        const auto d32 = static_cast<std::uint32_t>(d);
        if (remainder != nullptr)
            *remainder = n32 % d32;
        return n32 / d32;
    }
    std::uint64_t quotient = 0;
    std::uint64_t rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((n >> bit) & 1);
        if (rest >= d) {
            rest -= d;
            quotient |= std::uint64_t{1} << bit;
        }
    }
    if (remainder != nullptr)
        *remainder = rest;
    return quotient;
}

std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d) { return __udivmoddi4(n, d, nullptr); }

std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d) {
    std::uint64_t rest = 0;
    __udivmoddi4(n, d, &rest);
    return rest;
}

static std::uint64_t magnitude(std::int64_t v) { return v < 0 ? 0 - static_cast<std::uint64_t>(v) : v; }

std::int64_t __divdi3(std::int64_t a, std::int64_t b) {
    const std::uint64_t q = __udivmoddi4(magnitude(a), magnitude(b), nullptr);
    return (a < 0) != (b < 0) ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

std::int64_t __moddi3(std::int64_t a, std::int64_t b) {
    std::uint64_t rest = 0;
    __udivmoddi4(magnitude(a), magnitude(b), &rest);
    return a < 0 ? -static_cast<std::int64_t>(rest) : static_cast<std::int64_t>(rest);
}

int __ctzdi2(std::uint64_t x) {
    int n = 0;
    while (n < 64 && ((x >> n) & 1) == 0)
        ++n;
    return n;
}

int __clzdi2(std::uint64_t x) {
    int n = 0;
    while (n < 64 && ((x >> (63 - n)) & 1) == 0)
        ++n;
    return n;
}

int __popcountdi2(std::uint64_t x) {
    int n = 0;
    for (; x != 0; x &= x - 1)
        ++n;
    return n;
}

}  // extern "C"

// The heap: every block is a DOS memory block (function 48h), so memory
// freed goes back to DOS and the viewer's own resize at start-up works as
// on the PC it was written for.
namespace {

void* dos_block(std::size_t bytes) {
    if (bytes > 0xFFFF0u)
        return nullptr;
    const auto paragraphs = static_cast<std::uint16_t>((bytes + 15) / 16);
    const pc::dos::Regs r = dos_call(0x4800, paragraphs != 0 ? paragraphs : 1);
    if (r.carry())
        return nullptr;
    return pc::dos::segment_pointer(r.ax);
}

void free_block(void* pointer) {
    if (pointer == nullptr)
        return;
    pc::dos::Regs r = pc::dos::registers(0x4900);
    r.es = pc::dos::far_address(pointer).segment;
    pc::dos::real_int21(&r);
}

// A failure the system code does not expect (it asks with nothrow where it
// can fail): say so on standard error and end with exit code 255.
[[noreturn]] void stop(const char* text) {
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    dos_call_at(0x4000, text, 2, static_cast<std::uint16_t>(length));
    dos_call(0x4CFF);
    for (;;) {
    }
}

}  // namespace

void* operator new(std::size_t n) {
    void* block = dos_block(n);
    if (block == nullptr)
        stop("\r\nNot enough memory.\r\n");
    return block;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return dos_block(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return dos_block(n); }
void operator delete(void* p) noexcept { free_block(p); }
void operator delete[](void* p) noexcept { free_block(p); }
void operator delete(void* p, std::size_t) noexcept { free_block(p); }
void operator delete[](void* p, std::size_t) noexcept { free_block(p); }

namespace std {
const nothrow_t nothrow{};
void __throw_bad_alloc() { stop("\r\nNot enough memory.\r\n"); }
void __throw_bad_array_new_length() { stop("\r\nNot enough memory.\r\n"); }
void __throw_length_error(const char*) { stop("\r\nInternal error: length.\r\n"); }
void __throw_logic_error(const char*) { stop("\r\nInternal error: logic.\r\n"); }
void __throw_out_of_range(const char*) { stop("\r\nInternal error: range.\r\n"); }
void __throw_out_of_range_fmt(const char*, ...) { stop("\r\nInternal error: range.\r\n"); }
void __throw_invalid_argument(const char*) { stop("\r\nInternal error: argument.\r\n"); }
}  // namespace std

// Pure virtual calls and guard variables never happen in this code; the
// symbols are here so that the link needs nothing of libsupc++.
extern "C" void __cxa_pure_virtual() { stop("\r\nInternal error: pure virtual.\r\n"); }
