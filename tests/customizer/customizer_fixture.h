// A customizer run on a model PC over a private temporary folder: files are
// made in the folder, the command line and the answer keys are given, and
// what the run wrote to standard output is kept byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/model/pc_model.h"
#include "pc/key_table.h"
#include "settings/settings_block.h"
#include "support/temp_folder.h"

namespace customizer_test {

using Bytes = std::vector<std::uint8_t>;

// The nine lines of the delivered settings without patterns, CR LF ended.
inline const char* const NINE_LINES[] = {"2", "N/W+,W+/C,C+/N", "D", "A", "8,2", "8",
                                         "2", "TINTARY.DOC",    "0"};

std::string join_lines(const std::vector<std::string>& lines, const std::string& end = "\r\n");
std::vector<std::string> nine_lines();

// A skeleton made like the build makes one: a program image ("TK" in place
// of its first two bytes) with a fresh data image appended, holding a block
// and a pattern list of old_pattern_bytes bytes. elf picks "TKLF..." or an
// MZ image with a 512-byte header.
Bytes make_skeleton(bool elf, std::uint16_t old_pattern_bytes, std::size_t code_bytes = 3000);

struct RunOutput {
    int exit_code = -1;
    std::string console;
};

class CustomizerTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    void write_file(const std::string& name, const std::string& bytes) const;
    void write_file(const std::string& name, const Bytes& bytes) const;
    Bytes read_file(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names in the folder, so that tests can see no temporary file is left.
    std::vector<std::string> folder_names() const;

    // Runs tintkit with these arguments and these keys typed.
    RunOutput run(const std::vector<std::string>& arguments, const std::vector<std::uint16_t>& keys);
    // The usual run: customization file, skeleton and output in the folder, Y typed.
    RunOutput run_files(const std::string& cus, const std::string& skl, const std::string& out,
                        const std::vector<std::uint16_t>& keys = {WORD_Y});

    // The console of a run up to the first echo line, names as given.
    static std::string head(const std::string& cus, const std::string& skl, const std::string& out);

    // Key words of the answers typed, from the key table.
    static constexpr std::uint16_t WORD_Y = pc::character_word('Y');
    static constexpr std::uint16_t WORD_N = pc::character_word('N');
    static constexpr std::uint16_t WORD_LOWER_N = pc::character_word('n');
    static constexpr std::uint16_t WORD_X = pc::character_word('x');

    TempFolder temp_{"tintkit-test"};
    const std::filesystem::path folder_ = temp_.path();
    // The model of a run, and the drive its files are on when not the plain
    // Linux drive (one that injects faults, say).
    pc::MachineConfig config_;
    pc::LocalDrive* drive_ = nullptr;
};

std::string upper(std::string text);
// The echo line of one customization line.
std::string echo(const std::string& label, const std::string& text);

}  // namespace customizer_test
