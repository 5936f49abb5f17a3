/*
 * Declares the one object through which the system code reaches the keyboard, screen, ports, files
 * and memory of a PC, with small structs for some of the answers. The object itself holds only its
 * configuration, the argument list, the end-of-input flag and the test hooks' state. Everything
 * else lives in the BIOS data area, the adapter and DOS, so a change made through one call is seen
 * by later ones.
 */
#pragma once
// pc::Machine on real DOS: the services the system code calls, each one a
// BIOS or DOS call or a direct access to real-mode memory (pc/dos/*.cpp).
// Stands in for the model's header in the DOS build.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/bios_data.h"
#include "pc/dos_types.h"

namespace pc {

// A paragraph is 16 bytes, the unit dos_allocate and dos_resize count in too: 1000h of them are 64
// KB.
struct MachineConfig {
    // Paragraphs of the program's own memory block at start.
    std::uint32_t program_paragraphs = 0;
};

// One position of a text screen in the byte order of video memory, character before attribute. The
// default is a blank in light grey on black.
struct Cell {
    std::uint8_t character = 0x20;
    std::uint8_t attribute = 0x07;
};

struct VideoModeInfo {
    std::uint8_t mode = 3;
    std::uint8_t columns = 80;
    std::uint8_t page = 0;
};

struct EgaInfo {
    std::uint8_t bh = 0;
    std::uint8_t bl = 0x10;
    std::uint8_t ch = 0;
    std::uint8_t cl = 0;
};

// Marks an argument by place and length and holds no characters, so it means something only beside
// the text it was taken from.
struct ArgumentSpan {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

class Machine {
  public:
    Machine();
    // A copy would have its own end-of-input flag and hook state while both objects acted on the
    // same PC.
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const MachineConfig& config() const { return config_; }

    // A real-mode segment begins at 16 times its number: B800h, the colour screen, at B8000h.
    std::uint8_t* memory(std::uint16_t segment);
    const std::uint8_t* memory(std::uint16_t segment) const;
    // Offsets count from segment 0040h, as the BDA_ constants do: BDA_VIDEO_MODE means 0040:0049.
    std::uint8_t bios_byte(std::uint16_t offset) const;
    std::uint16_t bios_word(std::uint16_t offset) const;
    void set_bios_byte(std::uint16_t offset, std::uint8_t value);
    void set_bios_word(std::uint16_t offset, std::uint16_t value);
    void present();

    // Functions 00h and 10h wait for a key. With none waiting and a key script that has no more to
    // type, they give Esc (011Bh), so a scripted run does not hang.
    std::uint16_t bios_read_key(std::uint8_t function);
    // Wider than a key word, so that -1 can mean that no key waits without taking a value from the
    // keys.
    std::int32_t bios_check_key(std::uint8_t function);
    std::uint8_t bios_shift_flags() const;
    bool input_ended() const { return input_ended_; }
    // The memory clobber keeps the compiler from moving memory accesses across the instruction.
    // enable_interrupts turns interrupts on whatever their state was before, so these pairs do not
    // nest.
    void disable_interrupts() { asm volatile("cli" ::: "memory"); }
    void enable_interrupts() { asm volatile("sti" ::: "memory"); }

    void bios_set_mode(std::uint8_t mode);
    void bios_set_cursor_type(std::uint8_t start, std::uint8_t end);
    void bios_set_cursor_position(std::uint8_t page, std::uint8_t row, std::uint8_t column);
    void bios_scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                        std::uint8_t bottom, std::uint8_t right);
    void bios_scroll_down(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                          std::uint8_t bottom, std::uint8_t right);
    void bios_write_char_attr(std::uint8_t character, std::uint8_t attribute, std::uint16_t count,
                              std::uint8_t page = 0);
    VideoModeInfo bios_get_mode() const;
    void bios_set_blink(bool on);
    void bios_load_8x8_font();
    EgaInfo bios_ega_info() const;
    void bios_select_alternate_print_screen();

    std::uint8_t port_in(std::uint16_t port);
    void port_out(std::uint16_t port, std::uint8_t value);

    HandleResult dos_open(const char* path, std::uint8_t access_mode);
    DosError dos_close(std::uint16_t handle);
    // DOS takes a 16-bit count, so larger transfers go in pieces of at most FE00h bytes: 100000
    // bytes become 65024 and 34976. A short piece ends the transfer without an error, so callers
    // compare the counts.
    CountResult dos_read(std::uint16_t handle, void* destination, std::uint32_t count);
    CountResult dos_write(std::uint16_t handle, const void* source, std::uint32_t count);
    // The distance is cut to 32 bits and split over two registers. A negative one survives as
    // two's complement: -1 goes out as FFFFh and FFFFh.
    SeekResult dos_seek(std::uint16_t handle, std::uint8_t method, std::int64_t distance);
    DosError dos_delete(const char* path);
    DosError dos_rename(const char* from, const char* to);
    HandleResult dos_create_temporary(const char* directory, std::string& name);
    DosError file_permissions(const char* path, std::uint32_t& mode);
    DosError set_file_permissions(const char* path, std::uint32_t mode);
    bool may_write(const char* path) const;

    MemoryResult dos_allocate(std::uint32_t paragraphs);
    DosError dos_free(std::uint16_t segment);
    MemoryResult dos_resize(std::uint16_t segment, std::uint32_t paragraphs);

    std::uint16_t psp_segment() const;
    const std::vector<ArgumentSpan>& arguments() const { return arguments_; }
    void dos_exit(std::uint8_t code);

  private:
    void open_test_hooks();
    bool type_scripted_key();
    void capture_screen();

    MachineConfig config_;
    std::vector<ArgumentSpan> arguments_;  // DOS has no quoting: always empty
    bool input_ended_ = false;
    // Test hooks (pc/dos/test_script.cpp), off unless the environment names
    // their files.
    std::uint16_t key_script_ = 0;
    std::uint16_t screen_capture_ = 0;
};

}  // namespace pc
