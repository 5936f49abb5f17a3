// The manual an installed viewer opens when it is started without a file
// name in a folder that holds no TINTARY.DOC of its own.
#pragma once

#include <string>

namespace host {

// <prefix>/share/tintaray/TINTARY.DOC when the running program is
// <prefix>/bin/tintary, that manual exists, and the current folder holds no
// TINTARY.DOC (in any case of its letters); "" otherwise.
std::string installed_manual();

}  // namespace host
