#pragma once
// DOS names onto the Linux file system: a name that exists is taken as it
// is; otherwise each component is looked up ignoring the case of a to z (and
// a backslash counts as a separator), as a DOS drive mounted on a Linux
// folder behaves. Private to the Linux drive.

#include "pc/dos_types.h"

#include <string>

namespace host {

struct ResolvedName {
    std::string path;
    pc::DosError error = pc::DOS_OK;  // 2 when the file is missing, 3 when a folder is
};

// An existing file or folder.
ResolvedName resolve_existing(const char* name);
// A file that may be created: the folders must exist; the last component is
// an existing entry of the same name ignoring case, else the name as given.
ResolvedName resolve_for_create(const char* name);

// a to z folded, nothing else.
bool same_name_ignoring_case(const std::string& a, const std::string& b);

}  // namespace host
