#pragma once
// pc::Machine: the PC, its BIOS and DOS, as the system code may call them.
// This header is the whole contract between the programs and the platform:
// viewer/, customizer/, settings/ and console/ reach the keyboard, the screen,
// files, memory and the command line through these calls and no others.
//
// Every call keeps the name and the result of the interrupt function it stands
// in for; nothing throws, failures come back as DOS codes (pc/dos_types.h).
// The header needs nothing beyond freestanding C++ (no allocation, no library
// types), so that a 16-bit DOS build can include it as it is.
//
// Two implementations provide it:
//   - pc/model/ with host/: a model of the PC (real-mode memory, BIOS data
//     area, video memory, keyboard ring buffer, DOS arena and handles) whose
//     files live on the Linux file system. Linux programs and the tests run
//     on it.
//   - pc/dos/, the real-DOS build (cmake/dos.cmake): each call is the
//     interrupt it names. Such a build
//     must provide every call below, as follows:
//       memory(segment)        a pointer to segment:0000 (the arena and the
//                              PSP, environment, BIOS data and video memory)
//       bios_byte/word, set_bios_byte/word   0040h:offset
//       present()              nothing (the screen is the video memory)
//       bios_read_key, bios_check_key, bios_shift_flags   int 16h 00h/10h,
//                              01h/11h (ZF set: -1), 02h
//       input_ended()          false (a PC keyboard never ends)
//       bios_tick_count()      int 1Ah 00h (CX:DX)
//       disable_interrupts, enable_interrupts   CLI, STI
//       bios_set_mode .. bios_select_alternate_print_screen   int 10h, the
//                              function given beside each
//       port_in, port_out      IN, OUT
//       dos_create .. dos_create_new   int 21h, the function given beside
//                              each (a rename onto an existing name fails
//                              with 5 on DOS)
//       dos_allocate, dos_free, dos_resize   int 21h 48h, 49h, 4Ah
//       psp_segment()          int 21h 62h
//       program_paragraphs()   the paragraphs the start-up code kept for
//                              the program with 4Ah (PSP word 02h minus the
//                              PSP's segment still counts the whole block
//                              the loader gave, often all memory)
//       argument_count, argument   the command tail at PSP 81h split at
//                              blanks (DOS has no shell arguments)
//       dos_exit               int 21h 4Ch
//   The few services a Linux host adds beyond DOS (replacing a file whole,
//   whether a file may be replaced) are in pc/host_services.h, which says
//   how a DOS build provides them.

#include "pc/bios_data.h"
#include "pc/dos_types.h"

#include <cstddef>
#include <cstdint>

namespace pc {

// One character cell of the text screen.
struct Cell {
    uint8_t character = 0x20;
    uint8_t attribute = 0x07;
};

// Result of function 0Fh.
struct VideoModeInfo {
    uint8_t mode = 3;
    uint8_t columns = 80;
    uint8_t page = 0;
};

// Result of function 12h/10h: registers BH, BL, CH, CL on return. BL stays
// 10h when no EGA or VGA BIOS answers.
struct EgaInfo {
    uint8_t bh = 0;
    uint8_t bl = 0x10;
    uint8_t ch = 0;
    uint8_t cl = 0;
};

// How a shell argument stands in the command tail. On DOS there are no
// shell arguments: the tail is always as typed.
enum class ArgumentForm : uint8_t {
    AS_GIVEN,   // the shell's bytes, or their code page 437 form
    UTF8_ONLY,  // UTF-8 with a character code page 437 lacks: its bytes as given
    LEFT_OUT,   // too long for what was left of the tail: not in it (length 0)
};

// The key word a host puts in the keyboard buffer when its display changed
// size (a terminal was resized), so that a program waiting for a key can lay
// its screen out again: scan code FFh, which no key has. A PC never gives it.
constexpr uint16_t WORD_SCREEN_CHANGED = 0xFF00;

// Clock ticks a day (int 1Ah counts them from midnight, 18.2 a second).
constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

// Where one shell argument lies in the PSP command tail (offsets from the
// start of the PSP, so the first argument starts at 82h).
struct ArgumentSpan {
    uint16_t offset = 0;
    uint16_t length = 0;
    ArgumentForm form = ArgumentForm::AS_GIVEN;
};

class Machine {
  public:
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- Real-mode memory ------------------------------------------------
    // The bytes at segment:0000. Any 16-bit offset from there is in bounds.
    uint8_t* memory(uint16_t segment);
    const uint8_t* memory(uint16_t segment) const;
    uint8_t bios_byte(uint16_t offset) const;
    uint16_t bios_word(uint16_t offset) const;
    void set_bios_byte(uint16_t offset, uint8_t value);
    void set_bios_word(uint16_t offset, uint16_t value);

    // Shows the screen now (the program is about to wait, or to be busy for
    // a long time).
    void present();

    // ---- Keyboard (interrupt 16h) ------------------------------------------
    // 00h / 10h: wait for a key and remove it. 00h gives an enhanced grey key
    // (low byte E0h) as the 84-key word (low byte 00h).
    uint16_t bios_read_key(uint8_t function);
    // 01h / 11h: the waiting key word without removing it, or -1 when none.
    int32_t bios_check_key(uint8_t function);
    // 02h: the keyboard flags byte (0040h:0017h).
    uint8_t bios_shift_flags() const;
    // True once the keyboard's input has ended for good (a closed terminal):
    // every waiting read gives Escape from then on.
    bool input_ended() const;

    // ---- Clock (interrupt 1Ah) ---------------------------------------------
    // 00h: clock ticks since midnight, 18.2 a second, below TICKS_PER_DAY.
    uint32_t bios_tick_count() const;

    // Hardware interrupts: the system disables them around direct writes to
    // the keyboard buffer.
    void disable_interrupts();
    void enable_interrupts();

    // ---- Video (interrupt 10h) ----------------------------------------------
    void bios_set_mode(uint8_t mode);                                          // 00h
    void bios_set_cursor_type(uint8_t start, uint8_t end);                     // 01h
    void bios_set_cursor_position(uint8_t page, uint8_t row, uint8_t column);  // 02h
    // 06h / 07h: scroll the window up or down by lines (0 blanks it),
    // filling with blanks in attribute.
    void bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right);
    void bios_scroll_down(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right);
    // 09h: character and attribute count times from the cursor of page, the
    // cursor staying where it is; cells past the screen's end are dropped.
    void bios_write_char_attr(uint8_t character, uint8_t attribute, uint16_t count, uint8_t page = 0);
    VideoModeInfo bios_get_mode() const;        // 0Fh
    void bios_set_blink(bool on);               // 10h/03h (EGA, VGA)
    void bios_load_8x8_font();                  // 11h/12h, BL = 0
    EgaInfo bios_ega_info() const;              // 12h/10h
    void bios_select_alternate_print_screen();  // 12h/20h

    // ---- Adapter ports -----------------------------------------------------
    uint8_t port_in(uint16_t port);
    void port_out(uint16_t port, uint8_t value);

    // ---- DOS files (interrupt 21h) -----------------------------------------
    HandleResult dos_create(const char* path, uint16_t attributes = 0);        // 3Ch
    HandleResult dos_open(const char* path, uint8_t access_mode);              // 3Dh
    DosError dos_close(uint16_t handle);                                       // 3Eh
    CountResult dos_read(uint16_t handle, void* destination, uint32_t count);  // 3Fh
    // 40h; a count of 0 cuts or extends the file at its position, as on DOS.
    CountResult dos_write(uint16_t handle, const void* source, uint32_t count);
    SeekResult dos_seek(uint16_t handle, uint8_t method, int64_t distance);  // 42h
    DosError dos_delete(const char* path);                                   // 41h
    DosError dos_rename(const char* from, const char* to);                   // 56h
    // 5Bh: like 3Ch but fails with 80 when the file exists.
    HandleResult dos_create_new(const char* path, uint16_t attributes = 0);

    // ---- DOS memory ----------------------------------------------------------
    MemoryResult dos_allocate(uint32_t paragraphs);                  // 48h
    DosError dos_free(uint16_t segment);                             // 49h
    MemoryResult dos_resize(uint16_t segment, uint32_t paragraphs);  // 4Ah

    // ---- Program: PSP, command line, exit ----------------------------------
    uint16_t psp_segment() const;
    // Paragraphs of the program's own memory block at start.
    uint32_t program_paragraphs() const;
    // The shell arguments and where each lies in the command tail, so that
    // one argument with blanks in it can be taken whole.
    uint16_t argument_count() const;
    ArgumentSpan argument(uint16_t index) const;
    void dos_exit(uint8_t code);  // 4Ch

  protected:
    // Only an implementation (pc/model/PcModel, or a DOS build's own) makes
    // a Machine, and it is never deleted through the contract.
    Machine() = default;
    ~Machine() = default;
};

}  // namespace pc
