#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

// The customizer's console: everything goes to standard output (DOS handle
// 1) as code page 437 bytes, so that it can be redirected.
namespace customizer {

void write_bytes(pc::Machine& machine, const void* bytes, std::size_t count);
// A zero-ended text followed by CR LF.
void write_line(pc::Machine& machine, const char* text);
void write_empty_line(pc::Machine& machine);

// One console line put together from pieces and written with one write, so
// that a redirected console gets a few large writes rather than many small
// ones. A line longer than its buffer is written as it fills.
class ConsoleLine {
  public:
    explicit ConsoleLine(pc::Machine& machine) : machine_(machine) {}
    ~ConsoleLine() { flush(); }
    ConsoleLine(const ConsoleLine&) = delete;
    ConsoleLine& operator=(const ConsoleLine&) = delete;

    ConsoleLine& add(const void* bytes, std::size_t count);
    ConsoleLine& add(const char* text);
    // Adds CR LF and writes the line.
    void end();

  private:
    void flush();

    pc::Machine& machine_;
    std::uint8_t bytes_[256] = {};
    std::size_t used_ = 0;
};

}  // namespace customizer
