// tintkit: the customizer. It makes a new viewer from a customization file
// and a skeleton copy of the viewer; its console is standard output and its
// answers come from the keyboard, or from standard input in a script.
#include "customizer/flow.h"
#include "host/linux/command_line.h"
#include "host/linux/file_size_limit.h"
#include "host/linux/customizer_console.h"
#include "host/linux/linux_pc.h"
#include "host/linux/usage.h"

int main(int argc, char** argv) {
    host::let_writes_fail_at_file_size_limit();
    if (auto answered = host::answer_help_or_version(host::Program::CUSTOMIZER, argc, argv))
        return *answered;
    host::CustomizerConsole console;  // restores the terminal after the machine is gone
    host::LinuxPc machine;
    console.attach(machine);
    host::set_command_line(machine, argc, argv);
    return customizer::run_customizer(machine);
}
