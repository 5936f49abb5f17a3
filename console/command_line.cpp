// The command tail's words and the program's own path.

#include "console/command_line.h"

namespace console {

namespace {

constexpr uint8_t BLANK = 0x20;
constexpr uint8_t CR = 0x0D;
constexpr uint32_t SEGMENT_BYTES = 0x10000;

TextSpan span_at(pc::Machine& machine, uint16_t segment, uint32_t offset, uint32_t length) {
    TextSpan span;
    span.segment = segment;
    span.offset = static_cast<uint16_t>(offset);
    span.length = static_cast<uint16_t>(length);
    span.text = machine.memory(segment) + offset;
    return span;
}

// When a word starts where a shell argument with blanks in it starts, the
// word is that argument (to the CR at most), so such a file name opens.
uint32_t whole_argument_end(pc::Machine& machine, uint16_t psp_segment, uint32_t start, const uint8_t* psp) {
    if (psp_segment != machine.psp_segment())
        return 0;
    for (uint16_t i = 0; i < machine.argument_count(); ++i) {
        const pc::ArgumentSpan argument = machine.argument(i);
        if (argument.offset != start || argument.length == 0)
            continue;
        uint32_t end = start;
        while (end < start + argument.length && end < SEGMENT_BYTES && psp[end] != CR)
            ++end;
        return end;
    }
    return 0;
}

// The environment's segment, as the PSP names it.
uint16_t environment_segment(pc::Machine& machine, uint16_t psp_segment) {
    const uint8_t* psp = machine.memory(psp_segment);
    return static_cast<uint16_t>(psp[PSP_ENVIRONMENT_OFFSET] | (psp[PSP_ENVIRONMENT_OFFSET + 1] << 8));
}

// Where the string that starts at `at` ends: its closing zero, or the
// segment's end when it has none.
uint32_t string_end(const uint8_t* env, uint32_t at) {
    while (at < SEGMENT_BYTES && env[at] != 0)
        ++at;
    return at;
}

}  // namespace

TextSpan get_argument(pc::Machine& machine, uint16_t n, uint16_t psp_segment) {
    const uint8_t* psp = machine.memory(psp_segment);
    uint32_t at = PSP_TAIL_OFFSET;
    for (uint32_t word = 0;; ++word) {
        while (at < SEGMENT_BYTES && psp[at] == BLANK)
            ++at;
        if (at >= SEGMENT_BYTES || psp[at] == CR)
            return span_at(machine, psp_segment, at < SEGMENT_BYTES ? at : 0, 0);
        uint32_t start = at;
        while (at < SEGMENT_BYTES && psp[at] != BLANK && psp[at] != CR)
            ++at;
        uint32_t whole = whole_argument_end(machine, psp_segment, start, psp);
        if (whole > at)
            at = whole;
        if (word == n)
            return span_at(machine, psp_segment, start, at - start);
    }
}

TextSpan environment_value(pc::Machine& machine, uint16_t psp_segment, const char* name) {
    const uint16_t environment = environment_segment(machine, psp_segment);
    const uint8_t* env = machine.memory(environment);
    uint32_t at = 0;
    while (at < SEGMENT_BYTES && env[at] != 0) {
        uint32_t matched = 0;
        while (name[matched] != 0 && at + matched < SEGMENT_BYTES &&
               env[at + matched] == uint8_t(name[matched]))
            ++matched;
        bool found = name[matched] == 0 && at + matched < SEGMENT_BYTES && env[at + matched] == '=';
        const uint32_t end = string_end(env, at);
        if (found)
            return span_at(machine, environment, at + matched + 1, end - (at + matched + 1));
        at = end + 1;
    }
    return span_at(machine, environment, 0, 0);
}

TextSpan rest_of_tail(pc::Machine& machine, uint16_t n, uint16_t psp_segment) {
    const TextSpan word = get_argument(machine, n, psp_segment);
    const uint8_t* psp = machine.memory(psp_segment);
    uint32_t end = word.offset;
    while (word.length != 0 && end < SEGMENT_BYTES && psp[end] != CR)
        ++end;
    return span_at(machine, psp_segment, word.offset, end - word.offset);
}

pc::ArgumentForm form_of_arguments_from(pc::Machine& machine, uint16_t offset) {
    pc::ArgumentForm worst = pc::ArgumentForm::AS_GIVEN;
    for (uint16_t i = 0; i < machine.argument_count(); ++i) {
        const pc::ArgumentSpan argument = machine.argument(i);
        // Any part of it at or after offset counts: an argument may begin
        // with blanks, before the word that starts there.
        const bool reaches = argument.offset >= offset || argument.offset + argument.length > offset;
        if (reaches && argument.form > worst)
            worst = argument.form;
    }
    return worst;
}

TextSpan program_path(pc::Machine& machine, uint16_t psp_segment) {
    const uint16_t environment = environment_segment(machine, psp_segment);
    const uint8_t* env = machine.memory(environment);
    uint32_t at = 0;
    // Skip the strings up to the empty one that closes them; an environment
    // empty from its first byte has only that one.
    while (at < SEGMENT_BYTES && env[at] != 0)
        at = string_end(env, at) + 1;
    at += 1 + 2;  // the closing zero, the string count
    if (at >= SEGMENT_BYTES)
        return span_at(machine, environment, 0, 0);
    return span_at(machine, environment, at, string_end(env, at) - at);
}

}  // namespace console
