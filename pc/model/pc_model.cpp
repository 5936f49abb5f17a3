// The model's memory layout, BIOS data area at power-on, the hooks, and the
// program's PSP and environment.

#include "pc/model/pc_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// Real-mode layout: the environment block below the PSP, the program's
// block from the PSP on, the free arena behind it up to 640 KB, the text
// video memory at B000h and B800h. The extra 64 KB behind the first
// megabyte keeps every segment:offset inside the bytes, as the wrap of
// the 8086 would not.
constexpr uint32_t RAM_BYTES = 0x110000;
constexpr uint16_t ENVIRONMENT_SEGMENT = 0x0060;
constexpr uint16_t ENVIRONMENT_PARAGRAPHS = 0x0400;  // 16 KB: strings and a long path
constexpr uint16_t PSP_SEGMENT = ENVIRONMENT_SEGMENT + ENVIRONMENT_PARAGRAPHS;
constexpr uint32_t CONVENTIONAL_TOP = 0xA000;
constexpr uint32_t PSP_TAIL_START = 0x81;
// The tail may run past the PSP's 256 bytes, up to the end of its segment.
constexpr uint32_t TAIL_LIMIT = 0xFFF0 - PSP_TAIL_START;

}  // namespace

void PcModel::FreeBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

PcModel::PcModel(const MachineConfig& config, LocalDrive* drive)
    : config_(config), ram_(static_cast<uint8_t*>(std::calloc(RAM_BYTES, 1))), drive_(drive) {
    if (!ram_)
        std::abort();  // not even one megabyte: nothing can run
    environment_segment_ = ENVIRONMENT_SEGMENT;
    psp_segment_ = PSP_SEGMENT;
    uint32_t program = std::max<uint32_t>(config_.program_paragraphs, 0x10);
    uint32_t limit = CONVENTIONAL_TOP - psp_segment_ - 0x10;
    program = std::min(program, limit);
    blocks_.push_back({psp_segment_, program});
    uint32_t top = CONVENTIONAL_TOP;
    if (config_.arena_paragraphs != 0)
        top = std::min<uint32_t>(top, psp_segment_ + program + config_.arena_paragraphs);
    arena_top_ = top;

    files_.resize(DOS_STANDARD_PRINTER + 1);
    uint8_t* psp = memory(psp_segment_);
    psp[0] = 0xCD;  // INT 20h, as every PSP starts
    psp[1] = 0x20;
    psp[0x2C] = static_cast<uint8_t>(environment_segment_ & 0xFF);
    psp[0x2D] = static_cast<uint8_t>(environment_segment_ >> 8);
    set_command_line({});
    set_environment({"PATH=C:\\"}, "C:\\TINTARY.EXE");
    lay_out_bios_data();
    apply_initial_rows();
}

PcModel::~PcModel() = default;

uint8_t* Machine::memory(uint16_t segment) { return model_of(*this).bytes_at(segment); }
const uint8_t* Machine::memory(uint16_t segment) const { return model_of(*this).bytes_at(segment); }

uint8_t Machine::bios_byte(uint16_t offset) const { return model_of(*this).bda_byte(offset); }
uint16_t Machine::bios_word(uint16_t offset) const { return model_of(*this).bda_word(offset); }
void Machine::set_bios_byte(uint16_t offset, uint8_t value) { model_of(*this).set_bda_byte(offset, value); }
void Machine::set_bios_word(uint16_t offset, uint16_t value) { model_of(*this).set_bda_word(offset, value); }

// Through the presenter, if one is set.
void Machine::present() {
    PcModel& model = model_of(*this);
    if (model.presenter_)
        model.presenter_(model);
}

void PcModel::lay_out_bios_data() {
    bool mono = config_.adapter == Adapter::MDA;
    set_bda_byte(BDA_EQUIPMENT, mono ? EQUIPMENT_VIDEO_MONOCHROME : EQUIPMENT_VIDEO_COLOUR_80);
    set_bda_byte(BDA_KEYBOARD_FLAGS, 0);
    set_bda_word(BDA_KEYBOARD_HEAD, BDA_KEYBOARD_BUFFER);
    set_bda_word(BDA_KEYBOARD_TAIL, BDA_KEYBOARD_BUFFER);
    set_bda_word(BDA_KEYBOARD_BUFFER_START_PTR, BDA_KEYBOARD_BUFFER);
    set_bda_word(BDA_KEYBOARD_BUFFER_END_PTR, BDA_KEYBOARD_BUFFER_END);
    bool enhanced = config_.keyboard == KeyboardType::ENHANCED;
    set_bda_byte(BDA_KEYBOARD_STATUS, enhanced ? KEYBOARD_STATUS_ENHANCED : 0);
    bool ega = config_.adapter == Adapter::EGA || config_.adapter == Adapter::VGA;
    // 60h: 256 KB of adapter memory, the adapter the active display.
    set_bda_byte(BDA_EGA_INFO, ega ? 0x60 : 0);
    set_bda_byte(BDA_EGA_SWITCHES,
                 ega ? static_cast<uint8_t>(0xF0 | (config_.ega_switch_setting & 0x0F)) : 0);
}

void PcModel::apply_initial_rows() {
    bios_set_mode(config_.adapter == Adapter::MDA ? VIDEO_MODE_MONOCHROME_TEXT : VIDEO_MODE_COLOUR_TEXT);
    const bool ega = config_.adapter == Adapter::EGA || config_.adapter == Adapter::VGA;
    if (ega && config_.initial_rows == tall_rows() && tall_rows() != standard_rows())
        bios_load_8x8_font();
}

uint16_t PcModel::environment_segment() const {
    const uint8_t* psp = memory(psp_segment_);
    return static_cast<uint16_t>(psp[0x2C] | (psp[0x2D] << 8));
}

void PcModel::set_command_line(const std::vector<std::string>& arguments,
                               const std::vector<ArgumentForm>& forms) {
    std::string tail;
    arguments_.clear();
    bool full = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Once one does not fit in the PSP's segment, the rest are left out.
        full = full || tail.size() + 1 + argument.size() > TAIL_LIMIT;
        if (full) {
            arguments_.push_back(
                {static_cast<uint16_t>(PSP_TAIL_START + tail.size()), 0, ArgumentForm::LEFT_OUT});
            continue;
        }
        tail += ' ';
        arguments_.push_back({static_cast<uint16_t>(PSP_TAIL_START + tail.size()),
                              static_cast<uint16_t>(argument.size()),
                              i < forms.size() ? forms[i] : ArgumentForm::AS_GIVEN});
        tail += argument;
    }
    uint8_t* psp = memory(psp_segment_);
    psp[0x80] = static_cast<uint8_t>(std::min<size_t>(tail.size(), 255));
    std::memcpy(psp + PSP_TAIL_START, tail.data(), tail.size());
    psp[PSP_TAIL_START + tail.size()] = 0x0D;
    // Keep DOS blocks off the tail however far it runs.
    uint32_t tail_end = PSP_TAIL_START + tail.size() + 1;
    tail_paragraphs_ = static_cast<uint16_t>((tail_end + 15) / 16);
}

void PcModel::set_environment(const std::vector<std::string>& strings, const std::string& program_path) {
    uint8_t* env = memory(environment_segment_);
    const uint32_t capacity = uint32_t{ENVIRONMENT_PARAGRAPHS} * 16;
    std::memset(env, 0, capacity);
    uint32_t at = 0;
    // Room for the closing zero, the count word, the path and its zero.
    uint32_t path_room = static_cast<uint32_t>(std::min<size_t>(program_path.size(), capacity / 2));
    for (const std::string& s : strings) {
        if (s.empty() || at + s.size() + 1 + 3 + path_room + 1 > capacity)
            continue;
        std::memcpy(env + at, s.data(), s.size());
        at += static_cast<uint32_t>(s.size()) + 1;
    }
    env[at++] = 0;
    env[at++] = 1;  // one string follows: the program's path
    env[at++] = 0;
    std::memcpy(env + at, program_path.data(), path_room);
    env[at + path_room] = 0;
}

uint16_t Machine::psp_segment() const { return model_of(*this).psp_segment_; }

uint32_t Machine::program_paragraphs() const { return model_of(*this).config_.program_paragraphs; }

uint16_t Machine::argument_count() const { return static_cast<uint16_t>(model_of(*this).arguments_.size()); }

ArgumentSpan Machine::argument(uint16_t index) const {
    const std::vector<ArgumentSpan>& arguments = model_of(*this).arguments_;
    return index < arguments.size() ? arguments[index] : ArgumentSpan{};
}

void Machine::dos_exit(uint8_t code) {
    PcModel& model = model_of(*this);
    model.exited_ = true;
    model.exit_code_ = code;
}

void PcModel::note_start_failure(const char* message, const char* file_name) {
    start_failed_ = true;
    start_failure_message_ = message;
    start_failure_file_ = file_name != nullptr ? file_name : "";
    start_failure_reason_ =
        file_name != nullptr && drive_ != nullptr ? drive_->refusal_reason(file_name) : std::string();
}

}  // namespace pc
