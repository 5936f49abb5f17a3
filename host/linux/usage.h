// The command-line habits of Linux programs that both programs keep:
// `--help` and `--version`, alone on the command line, are answered on
// standard output before anything else runs. Every other command line goes
// to the program as it was given.
#pragma once

#include <optional>
#include <string>

namespace host {

enum class Program { VIEWER, CUSTOMIZER };

// The text printed for `--help`.
std::string usage_text(Program program);

// The text printed for `--version`.
std::string version_text(Program program);

// When the command line is `--help` or `--version` alone, writes its text to
// standard output and gives the exit code (0, or 1 when the text could not
// be written); otherwise nothing.
std::optional<int> answer_help_or_version(Program program, int argc, const char* const* argv);

// The note for a viewer command line that names several files: its words
// after the file name are no keystroke parameter.
std::string several_files_note();

}  // namespace host
