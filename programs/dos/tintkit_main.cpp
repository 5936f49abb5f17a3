// TINTKIT.EXE: the customizer on real DOS. Its console is standard output
// and its answers come from the keyboard.
#include "customizer/flow.h"
#include "pc/machine.h"

extern "C" int main() {
    pc::Machine machine;
    return customizer::run_customizer(machine);
}
