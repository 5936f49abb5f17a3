// tintary: the viewer in a Linux terminal. The terminal stands in for the
// PC's screen and keyboard; the viewer itself runs on the model of the PC.
#include "host/command_line.h"
#include "host/terminal.h"
#include "host/linux_pc.h"
#include "viewer/main/start_up.h"

int main(int argc, char** argv) {
    if (!host::stdio_is_terminal()) {
        host::refuse_without_terminal("tintary");
        return 1;
    }
    // The terminal outlives the machine's use of its hooks, and is put
    // back as it was when it goes out of scope.
    host::Terminal terminal;
    if (!terminal.ok()) {
        host::refuse_without_terminal("tintary");
        return 1;
    }
    host::LinuxPc machine(terminal.machine_config());
    // After the file name come keys to type, which the shell passes as UTF-8.
    host::set_command_line(machine, argc, argv, host::LaterArguments::Keystrokes);
    terminal.attach(machine);
    viewer::run_viewer(machine);
    return machine.exited() ? machine.exit_code() : 0;
}
