#pragma once
// The model of the PC with its drive on the Linux file system: what the
// programs run on, and what the tests run the system on.
//
//     host::LinuxPc machine(config);
//     ... attach a key source and presenter, set the command line ...
//     viewer::run_viewer(machine);

#include "host/linux/linux_drive.h"
#include "pc/model/pc_model.h"

namespace host {

// The drive is a base so that it is made before the model that uses it.
struct LinuxDriveHolder {
    LinuxDrive linux_drive;
};

class LinuxPc : private LinuxDriveHolder, public pc::PcModel {
  public:
    explicit LinuxPc(const pc::MachineConfig& config = pc::MachineConfig{})
        : pc::PcModel(config, &linux_drive) {}
    LinuxDrive& files() { return linux_drive; }
};

}  // namespace host
