#pragma once
// The US layout of the PC keyboard: which key types each ASCII character, as
// the BIOS reports it (scan code set 1). A shifted character shares its key's
// code: the at sign and 2 share 03h, the tilde and the grave accent 29h.

#include <cstdint>

namespace pc {

// The scan code of the key that types `character` (32 to 126); 0 for every
// other byte, so that a character above 126 keeps scan code 0 as if typed
// with Alt on the keypad.
uint8_t us_scan_code(uint8_t character);

}  // namespace pc
