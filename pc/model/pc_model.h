#pragma once
// pc::PcModel: a model of the PC, its BIOS and DOS, on which the system code
// runs on Linux and in the tests. It owns the real-mode memory (BIOS data
// area, PSP, environment, DOS arena, text video memory), the adapter and
// keyboard state, and the DOS file handles, whose files live on a local drive
// (pc/model/local_drive.h). Hooks connect it to the world: a key source and a
// presenter; handles 1, 2 (standard output and error) and 4 (printer) write
// to sinks.
//
// The calls of the contract (pc/machine.h) are defined on this model in
// pc/model/*.cpp, beside the state they use. This class adds what only the
// host and the tests use: the hooks, the screen as a presenter reads it, the
// command line and environment to start with. Nothing here throws; failures
// come back as DOS codes.

#include "pc/machine.h"
#include "pc/model/local_drive.h"
#include "pc/model/pattern_engine.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pc {

enum class Adapter { MDA, CGA, EGA, VGA };
enum class KeyboardType { STANDARD_84, ENHANCED };

// Chosen when the Machine is built: tests pick each combination, the host
// picks from the terminal.
struct MachineConfig {
    Adapter adapter = Adapter::VGA;
    KeyboardType keyboard = KeyboardType::ENHANCED;
    // Switch setting returned in CL by function 12h/10h on an EGA or VGA;
    // 9 is an enhanced colour display.
    uint8_t ega_switch_setting = 9;
    // Rows of the text mode found at start: 25, or the tall mode's rows on
    // an EGA or VGA (the 8x8 font already loaded). Other values mean 25.
    uint8_t initial_rows = 25;
    // An EGA or VGA that takes a terminal's size: the columns of every text
    // mode, and the rows of the tall mode (the 8x8 font); the standard mode
    // has 25 rows, or the tall rows when there are fewer. 0 keeps the
    // adapter's own: 80 columns, 43 rows on an EGA and 50 on a VGA.
    uint8_t screen_columns = 0;
    uint8_t tall_rows = 0;
    // Paragraphs of the program's own memory block at start (from the PSP).
    uint32_t program_paragraphs = 0x1000;
    // Paragraphs free for function 48h behind the program's block; 0 means
    // everything up to 640 KB. Tests make it small to exhaust the arena.
    uint32_t arena_paragraphs = 0;
};

// A display's text screen as video memory can hold it: 80 to 255 columns,
// and rows within 8 bits and the 32 KB of text video memory.
struct DisplaySize {
    int columns = 80;
    int rows = 25;
};
DisplaySize fit_display(int columns, int rows);

// What the presenter needs to draw the hardware cursor.
struct CursorState {
    uint8_t row = 0;
    uint8_t column = 0;
    uint8_t start_line = 6;  // CRTC register 0Ah (bit 5 set: cursor off)
    uint8_t end_line = 7;    // CRTC register 0Bh
    uint8_t character_height = 8;
    bool visible = true;
    // True when the cursor covers about half the cell or more (insert shape).
    bool tall = false;
};

class PcModel;

// Asked for keys when the BIOS keyboard buffer is empty. With wait true it
// must put at least one key into the buffer (push_key) before it returns,
// or return false when input has ended for good (the waiting read then
// gives Escape, 011Bh, so that programs finish). With wait false it adds
// only keys already typed and returns true. A test key source may throw to
// unwind out of the program when its script is used up.
using KeySource = std::function<bool(PcModel&, bool wait)>;
// Called whenever the program is about to wait for a key: show the screen.
using Presenter = std::function<void(PcModel&)>;
// Lets time pass, up to milliseconds, while keys may be typed (the host:
// the terminal is looked at again afterwards). A model without one has no
// time to let pass: a wait for a key there is a wait for the next key.
using KeyWaiter = std::function<void(PcModel&, uint32_t milliseconds)>;
// Milliseconds of a clock that only goes forward, for the tick count.
using Clock = std::function<uint64_t()>;
// Receives what is written to handle 1 or 4; false reports a write fault.
using OutputSink = std::function<bool(const uint8_t* bytes, size_t count)>;

class PcModel : public Machine {
  public:
    // Files open on drive, which must outlive the model; without one no
    // file opens.
    explicit PcModel(const MachineConfig& config = MachineConfig{}, LocalDrive* drive = nullptr);
    ~PcModel();

    const MachineConfig& config() const { return config_; }

    // ---- Hooks --------------------------------------------------------------
    void set_key_source(KeySource source) { key_source_ = std::move(source); }
    void set_presenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void set_standard_output(OutputSink sink) { standard_output_ = std::move(sink); }
    void set_standard_error(OutputSink sink) { standard_error_ = std::move(sink); }
    void set_printer(OutputSink sink) { printer_ = std::move(sink); }

    // ---- Keyboard (interrupt 16h and the keyboard interrupt) ---------------
    // As the keyboard interrupt does: append a key word to the ring buffer,
    // and toggle the insert state (bit 7 of 0040h:0017h) for the Ins key, so
    // every source of keys gets it. False when the buffer is full (the key is
    // lost, as on a PC, and the insert state stays).
    bool push_key(uint16_t word);
    // As the host's keyboard does with a key typed: pushed, or, while the
    // buffer is full (or keys are held already), held behind it in order;
    // held keys move in as the buffer empties, so none is lost.
    void type_key(uint16_t word);
    // Keys held behind the full buffer, and dropping all of them after the
    // first `keep`.
    int keys_held() const { return static_cast<int>(held_keys_.size()); }
    void drop_held_keys(int keep);
    // Keys waiting in the ring buffer.
    int keys_waiting() const;

    // ---- Clock (interrupt 1Ah) ---------------------------------------------
    // The clock stands still at midnight until one is set: the host sets the
    // system's own, tests one of their making.
    void set_clock(Clock clock) { clock_ = std::move(clock); }
    void set_key_waiter(KeyWaiter waiter) { key_waiter_ = std::move(waiter); }
    // Shows the screen and waits until a key waits or `milliseconds` have
    // passed; true when a key waits (the host extension wait_for_key).
    bool wait_for_key(uint32_t milliseconds);

    // ---- Screen, as the presenter and tests see it -------------------------
    int screen_rows() const { return rows_; }
    int screen_columns() const { return columns_; }
    // The display changes size (a terminal was resized): the columns and the
    // tall mode's rows become these, kept within what video memory holds, and
    // the mode in force takes them at once, each cell kept where it still
    // fits. An EGA or VGA only; the PC's own 80-column sizes stay as they are.
    void resize_display(int columns, int tall_rows);
    // The rows of the standard and the tall mode of this adapter.
    int standard_rows() const;
    int tall_rows() const;
    Cell cell(int row, int column) const;
    // The characters of one row as bytes (code page 437), trailing blanks kept.
    std::string row_text(int row) const;
    CursorState cursor() const;
    // Whether attribute bit 7 blinks (true) or selects a bright background.
    bool blink_enabled() const;

    // Whether the text shown is UTF-8 (pc/host_services.h): the screen then
    // shows each UTF-8 character of a row in one cell, and typed characters
    // go in as their UTF-8 bytes. Once chosen (by the host before the run,
    // or from the text file's start), it stays.
    bool utf8_text() const { return utf8_text_; }
    void choose_utf8_text(bool utf8) {
        utf8_text_ = utf8;
        text_encoding_chosen_ = true;
    }
    // Whether the text's escapes and overstrike are shown as their looks
    // (pc/host_services.h); chosen like the encoding.
    bool escapes_shown() const { return escapes_shown_; }
    void choose_escapes_shown(bool shown) {
        escapes_shown_ = shown;
        escapes_chosen_ = true;
    }
    void choose_text_encoding_of(uint16_t handle);
    bool alternate_print_screen() const { return alternate_print_screen_; }

    // ---- DOS files ----------------------------------------------------------
    // Handles open on the model (not counting the predefined 0 to 4).
    int open_file_count() const;
    LocalDrive* drive() const { return drive_; }
    // read_on (pc/host_services.h) on the file behind a handle.
    ReadOnResult read_on(uint16_t handle, uint32_t max_bytes, uint32_t wait_ms);
    // view_file (pc/host_services.h) on the file behind a handle.
    FileView view_file(uint16_t handle, uint32_t count);
    // The find pattern (pc/host_services.h).
    PatternEngine& find_pattern() { return find_pattern_; }

    // ---- DOS memory ----------------------------------------------------------
    // Paragraphs of the largest free block.
    uint32_t largest_free_paragraphs() const;

    // ---- Program: PSP, environment, exit -----------------------------------
    uint16_t environment_segment() const;
    // The host's argv without the program name. The tail at PSP 81h is the
    // arguments joined by blanks, led by a blank and ended by CR; its length
    // (at most 255) at 80h. It is not cut at 126 bytes (Linux paths are
    // longer), only at about 60 KB: an argument beyond that is LEFT_OUT, at
    // the tail's end. forms, when given, has one entry for each argument.
    void set_command_line(const std::vector<std::string>& arguments,
                          const std::vector<ArgumentForm>& forms = {});
    // Where each shell argument lies in the tail, so that one argument with
    // blanks in it can be taken whole.
    const std::vector<ArgumentSpan>& arguments() const { return arguments_; }
    // Rewrites the environment block: the strings, then the count word 1 and
    // the program's full path.
    void set_environment(const std::vector<std::string>& strings, const std::string& program_path);
    bool exited() const { return exited_; }
    uint8_t exit_code() const { return exit_code_; }

    // What report_start_failure said (pc/host_services.h): the message, the
    // file that could not be opened, and the drive's reason for refusing it,
    // when start-up could not go on; all empty otherwise.
    void note_start_failure(const char* message, const char* file_name);
    // The place the view starts at (pc/host_services.h start_place).
    void set_start_place(StartPlace::Kind kind, uint64_t line, const std::string& text) {
        start_kind_ = kind;
        start_line_ = line;
        start_text_ = text;
    }
    StartPlace start_place() const {
        return StartPlace{start_kind_, start_line_, reinterpret_cast<const uint8_t*>(start_text_.data()),
                          static_cast<uint32_t>(start_text_.size())};
    }
    bool start_failed() const { return start_failed_; }
    const std::string& start_failure_message() const { return start_failure_message_; }
    const std::string& start_failure_file() const { return start_failure_file_; }
    const std::string& start_failure_reason() const { return start_failure_reason_; }

  private:
    // The contract's calls are the model's own: they use its state.
    friend class Machine;

    // The bytes at segment:0000, for the model's own code without a call.
    uint8_t* bytes_at(uint16_t segment) { return ram_.get() + uint32_t{segment} * 16; }
    const uint8_t* bytes_at(uint16_t segment) const { return ram_.get() + uint32_t{segment} * 16; }
    // The BIOS data area's bytes and little-endian words, here in the class
    // because every character drawn reads and sets the cursor through them.
    uint8_t bda_byte(uint16_t offset) const { return bytes_at(BIOS_DATA_SEGMENT)[offset]; }
    uint16_t bda_word(uint16_t offset) const {
        const uint8_t* p = bytes_at(BIOS_DATA_SEGMENT) + offset;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    void set_bda_byte(uint16_t offset, uint8_t value) { bytes_at(BIOS_DATA_SEGMENT)[offset] = value; }
    void set_bda_word(uint16_t offset, uint16_t value) {
        uint8_t* p = bytes_at(BIOS_DATA_SEGMENT) + offset;
        p[0] = static_cast<uint8_t>(value & 0xFF);
        p[1] = static_cast<uint8_t>(value >> 8);
    }

    PatternEngine find_pattern_;
    bool utf8_text_ = false;
    bool start_failed_ = false;
    StartPlace::Kind start_kind_ = StartPlace::TOP;
    uint64_t start_line_ = 0;
    std::string start_text_;
    std::string start_failure_message_;
    std::string start_failure_file_;
    std::string start_failure_reason_;
    bool text_encoding_chosen_ = false;
    bool escapes_shown_ = false;
    bool escapes_chosen_ = false;

    struct MemoryBlock {
        uint16_t segment;
        uint32_t paragraphs;
    };

    void lay_out_bios_data();
    void apply_initial_rows();
    void set_screen_geometry(int rows);
    uint16_t crtc_index_port() const;
    uint16_t video_segment() const;
    uint8_t* video_cell(int row, int column);
    const uint8_t* video_cell(int row, int column) const;
    void scroll_window(bool up, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right);
    bool fill_from_key_source(bool wait);
    void move_held_keys_in();
    uint16_t ring_next(uint16_t offset) const;
    DriveFile* file_of(uint16_t handle);
    // A new handle for a file of the drive, which it then owns.
    HandleResult install_file(std::unique_ptr<DriveFile> file);
    CountResult write_to_sink(const OutputSink& sink, const void* source, uint32_t count);
    // A write or a truncation may change a file open on another handle too.
    void forget_all_ahead();
    uint16_t arena_floor() const;
    bool block_range_free(uint32_t start, uint32_t end, const MemoryBlock* ignore) const;

    MachineConfig config_;
    struct FreeBytes {
        void operator()(uint8_t* bytes) const;
    };
    // calloc'ed: fresh zero pages, touched only where the system writes.
    std::unique_ptr<uint8_t, FreeBytes> ram_;
    KeySource key_source_;
    Presenter presenter_;
    Clock clock_;
    KeyWaiter key_waiter_;
    OutputSink standard_output_;
    OutputSink standard_error_;
    OutputSink printer_;
    bool interrupts_enabled_ = true;
    bool input_ended_ = false;
    std::deque<uint16_t> held_keys_;  // typed while the ring buffer was full

    int rows_ = 25;
    int columns_ = SCREEN_COLUMNS;
    uint8_t character_height_ = 16;
    uint8_t crtc_index_ = 0;
    uint8_t crtc_registers_[32] = {};
    uint8_t mode_control_ = 0x29;
    bool attribute_blink_ = true;
    bool alternate_print_screen_ = false;

    LocalDrive* drive_ = nullptr;
    std::vector<std::unique_ptr<DriveFile>> files_;  // index = handle
    std::vector<MemoryBlock> blocks_;                // allocated, sorted by segment
    uint16_t environment_segment_ = 0;
    uint16_t psp_segment_ = 0;
    uint16_t tail_paragraphs_ = 0x10;
    uint32_t arena_top_ = 0;
    std::vector<ArgumentSpan> arguments_;
    bool exited_ = false;
    uint8_t exit_code_ = 0;
};

// The model behind a Machine: on Linux and in the tests every Machine is one.
inline PcModel& model_of(Machine& machine) { return static_cast<PcModel&>(machine); }
inline const PcModel& model_of(const Machine& machine) { return static_cast<const PcModel&>(machine); }

}  // namespace pc
