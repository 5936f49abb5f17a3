#pragma once
// Offsets of the BIOS data area (segment 0040h) that the system reads or
// writes, named as the PC's own documentation names them.

#include <cstdint>

namespace pc {

constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;

constexpr uint16_t BDA_EQUIPMENT = 0x10;                  // byte: bits 4-5 initial video mode
constexpr uint16_t BDA_KEYBOARD_FLAGS = 0x17;             // byte: shift states; bit 7 insert
constexpr uint16_t BDA_KEYBOARD_HEAD = 0x1A;              // word: offset of the next key to read
constexpr uint16_t BDA_KEYBOARD_TAIL = 0x1C;              // word: offset of the next free slot
constexpr uint16_t BDA_KEYBOARD_BUFFER = 0x1E;            // 16 word slots, 1Eh..3Dh
constexpr uint16_t BDA_KEYBOARD_BUFFER_END = 0x3E;        // one past the last slot
constexpr uint16_t BDA_VIDEO_MODE = 0x49;                 // byte: current video mode
constexpr uint16_t BDA_COLUMNS = 0x4A;                    // word: text columns
constexpr uint16_t BDA_SCREEN_BUFFER_LENGTH = 0x4C;       // word: bytes of one page of the mode
constexpr uint16_t BDA_PAGE_START = 0x4E;                 // word: offset of the active page
constexpr uint16_t BDA_CURSOR_POSITIONS = 0x50;           // 8 words: column low, row high, per page
constexpr uint16_t BDA_CURSOR_TYPE = 0x60;                // word: start line high, end line low
constexpr uint16_t BDA_ACTIVE_PAGE = 0x62;                // byte
constexpr uint16_t BDA_CRTC_PORT = 0x63;                  // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t BDA_MODE_CONTROL = 0x65;               // byte: copy of the mode-control register
constexpr uint16_t BDA_KEYBOARD_BUFFER_START_PTR = 0x80;  // word: 1Eh on AT BIOSes
constexpr uint16_t BDA_KEYBOARD_BUFFER_END_PTR = 0x82;    // word: 3Eh on AT BIOSes
constexpr uint16_t BDA_ROWS = 0x84;                       // byte: screen rows minus 1 (EGA, VGA)
constexpr uint16_t BDA_CHARACTER_HEIGHT = 0x85;           // word: scan lines per character (EGA, VGA)
constexpr uint16_t BDA_EGA_INFO = 0x87;                   // byte: 0 without EGA/VGA; bit 3 not active
constexpr uint16_t BDA_EGA_SWITCHES = 0x88;               // byte: switch setting in the low nibble
constexpr uint16_t BDA_KEYBOARD_STATUS = 0x96;            // byte: bit 4 enhanced keyboard

constexpr uint8_t KEYBOARD_FLAG_INSERT = 0x80;
constexpr uint8_t KEYBOARD_STATUS_ENHANCED = 0x10;
constexpr uint8_t EQUIPMENT_VIDEO_MASK = 0x30;
constexpr uint8_t EQUIPMENT_VIDEO_COLOUR_80 = 0x20;
constexpr uint8_t EQUIPMENT_VIDEO_MONOCHROME = 0x30;
constexpr uint8_t EGA_INFO_NOT_ACTIVE = 0x08;
constexpr uint8_t MODE_CONTROL_BLINK = 0x20;

// Adapter ports.
constexpr uint16_t PORT_CRTC_COLOUR = 0x3D4;
constexpr uint16_t PORT_CRTC_MONOCHROME = 0x3B4;
constexpr uint16_t PORT_MODE_CONTROL_COLOUR = 0x3D8;
constexpr uint16_t PORT_MODE_CONTROL_MONOCHROME = 0x3B8;

// CRTC registers the system touches.
constexpr uint8_t CRTC_CURSOR_START = 0x0A;
constexpr uint8_t CRTC_CURSOR_END = 0x0B;
constexpr uint8_t CRTC_CURSOR_LOCATION_HIGH = 0x0E;
constexpr uint8_t CRTC_CURSOR_LOCATION_LOW = 0x0F;

// Video modes.
constexpr uint8_t VIDEO_MODE_COLOUR_TEXT = 3;
constexpr uint8_t VIDEO_MODE_MONOCHROME_TEXT = 7;

// Screen geometry of the text modes.
constexpr int SCREEN_COLUMNS = 80;
constexpr int MAX_SCREEN_ROWS = 50;
constexpr uint16_t COLOUR_VIDEO_SEGMENT = 0xB800;
constexpr uint16_t MONOCHROME_VIDEO_SEGMENT = 0xB000;

}  // namespace pc
