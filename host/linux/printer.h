// The PC's printer (DOS handle 4) on Linux.
//
// By default the bytes go to the system print spooler: `lp` is started on the
// first write (without a shell, its argv fixed) and fed through a pipe; the job
// is handed to the spooler when the printer has been idle for a while and at
// the end of the program. When the environment variable TINTARY_PRINTER names
// a file, the bytes are appended to that file instead (tests use this). Only
// the host reads the environment; the viewer itself reads none.
//
// The printer is written without blocking: a printer that takes no more
// (a FIFO whose reader never reads, a spooler that sleeps) is waited for
// through the owner's room waiter, which watches the keys and the end
// signals meanwhile, so Escape stops the print and SIGTERM ends the viewer.
#pragma once

#include "pc/model/pc_model.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace host {

// Seconds without a printer write after which a spooler job is closed.
constexpr int PRINTER_IDLE_SECONDS = 3;

class Printer {
  public:
    // Reads TINTARY_PRINTER once.
    Printer();
    // Uses the spooler when `file` is empty, else appends to `file`.
    explicit Printer(std::string file);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Sets the Machine's handle 4 sink to this printer.
    void attach(pc::PcModel& machine);

    // Waits until the printer's descriptor takes bytes again; false when
    // the wait was given up (a stop key typed, the program asked to end).
    using RoomWaiter = std::function<bool(int fd)>;
    // Without one, a full printer is waited for as long as it takes.
    void set_room_waiter(RoomWaiter waiter) { room_waiter_ = std::move(waiter); }

    // Writes bytes; false when the printer cannot take them (no spooler, an
    // unwritable file), which DOS reports as a write fault.
    bool write(const std::uint8_t* bytes, std::size_t count);

    // Closes a spooler job idle for PRINTER_IDLE_SECONDS at `now_ms`
    // (monotonic milliseconds); the milliseconds until that is due, or -1.
    int close_idle_job(std::uint64_t now_ms);

    // Hands any open job to the spooler and closes the file, without
    // waiting for the spooler.
    void finish();

  private:
    bool open();
    bool wait_for_room();
    // Collects the spoolers of handed jobs that have ended.
    void reap_handed_jobs();

    std::string file_;
    int fd_ = -1;
    pid_t spooler_ = -1;
    std::vector<pid_t> handed_jobs_;
    std::uint64_t last_write_ms_ = 0;
    RoomWaiter room_waiter_;
};

}  // namespace host
