// TINTKIT.EXE: the customizer on real DOS. Its console is standard output
// and its answers come from the keyboard.
#include "customizer/flow.h"
#include "pc/dos/dos_machine.h"

extern "C" int main() {
    pc::dos::DosMachine machine;
    return customizer::run_customizer(machine);
}
