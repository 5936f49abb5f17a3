#pragma once
// The program's command tail and its own path, read from the program segment
// prefix and the DOS environment block.

#include "pc/machine.h"

#include <cstdint>

namespace console {

constexpr uint16_t PSP_TAIL_OFFSET = 0x81;
constexpr uint16_t PSP_TAIL_LENGTH_OFFSET = 0x80;
constexpr uint16_t PSP_ENVIRONMENT_OFFSET = 0x2C;

// A stretch of bytes in the PSP or environment segment.
struct TextSpan {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t length = 0;  // 0 when there is no such word
    const uint8_t* text = nullptr;
};

// The n-th (0 for the first) blank-separated word of the command tail. Only
// the blank separates (tabs are ordinary, quotes mean nothing); a word that
// was one shell argument with blanks in it is taken whole.
TextSpan get_argument(pc::Machine& machine, uint16_t n, uint16_t psp_segment);

// The value of the environment string NAME=value (length 0 when there is
// none); the name is matched exactly.
TextSpan environment_value(pc::Machine& machine, uint16_t psp_segment, const char* name);

// The rest of the command tail from the n-th word (0 for the first) to the CR
// that ends it; length 0, at the CR, when there is no such word.
TextSpan rest_of_tail(pc::Machine& machine, uint16_t n, uint16_t psp_segment);

// The worst form of the shell arguments that lie in the tail at or after
// offset, wholly or in part (AS_GIVEN when there are none): whether the tail
// from there holds all that was given, in the program's character set.
pc::ArgumentForm form_of_arguments_from(pc::Machine& machine, uint16_t offset);

// The program's own full path behind the environment strings.
TextSpan program_path(pc::Machine& machine, uint16_t psp_segment);

}  // namespace console
