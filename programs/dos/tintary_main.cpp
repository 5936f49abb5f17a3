// TINTARY.EXE: the viewer on real DOS, over the BIOS screen and keyboard.
#include "pc/dos/dos_machine.h"
#include "viewer/main/start_up.h"

extern "C" int main() {
    pc::dos::DosMachine machine;
    viewer::run_viewer(machine);
    return 0;
}
