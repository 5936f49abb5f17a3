/*
 * Works out the installed manual's path from the program's own location, so no install prefix is
 * fixed in the code.
 */
#include "host/linux/installed_manual.h"

#include "host/linux/command_line.h"
#include "host/linux/dos_names.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string installed_manual() {
    const std::filesystem::path program = program_path();
    if (program.filename() != "tintary" || program.parent_path().filename() != "bin")
        return "";
    // /usr/bin/tintary gives /usr, then /usr/share/tintaray/TINTARY.DOC.
    const std::filesystem::path manual =
        program.parent_path().parent_path() / "share" / "tintaray" / "TINTARY.DOC";
    // With this argument a failed check yields false instead of throwing, so it counts as no
    // manual.
    std::error_code error;
    if (!std::filesystem::is_regular_file(manual, error) ||
        resolve_existing("TINTARY.DOC").error == pc::DOS_OK)
        return "";
    return manual.string();
}

}  // namespace host
