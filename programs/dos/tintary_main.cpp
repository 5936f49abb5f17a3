// TINTARY.EXE: the viewer on real DOS, over the BIOS screen and keyboard.
#include "pc/machine.h"
#include "viewer/main/start_up.h"

extern "C" int main() {
    pc::Machine machine;
    viewer::run_viewer(machine);
    return 0;
}
