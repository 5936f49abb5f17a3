/*
 * Builds the input files of a customizer run, carries the run out on a model PC and hands back its
 * exit code and console. Tests write a customization file and a skeleton into the temporary
 * folder, call run() or run_files(), then read the output back from the same folder. Each run has
 * a machine of its own, so what passes from one run to the next is the folder, config_ and drive_.
 * Set those two before the run they are meant for.
 */
#include "customizer_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <stdlib.h>

#include "customizer/flow.h"
#include "host/linux/linux_drive.h"
#include "host/linux/linux_pc.h"
#include "support/customizer_head.h"
#include "support/scripted_keys.h"
#include "settings/image_builder.h"

namespace customizer_test {

// The end goes behind the last line too; a test that wants an unended last line must cut it off.
std::string join_lines(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

std::vector<std::string> nine_lines() { return {std::begin(NINE_LINES), std::end(NINE_LINES)}; }

std::string upper(std::string text) { return test_support::upper(std::move(text)); }

std::string echo(const std::string& label, const std::string& text) {
    // The label is set between a blank and the character 0x10: echo("HU", "2") is a blank, HU,
    // 0x10, a blank, 2, CR LF.
    return " " + label + "\x10 " + text + "\r\n";
}

Bytes make_skeleton(bool elf, std::uint16_t old_pattern_bytes, std::size_t code_bytes) {
    Bytes file(512 + code_bytes, 0x90);
    file[0] = 'T';
    file[1] = 'K';
    if (elf) {
        file[2] = 'L';
        file[3] = 'F';
    } else {
        // 0x20 paragraphs of 16 bytes are the 512 bytes put in front of the code.
        file[8] = 0x20;  // header paragraphs, kept as they are
        file[16] = 0x00;
        file[17] = 0x10;  // initial stack pointer, kept
    }
    // A pattern list of old_pattern_bytes bytes: records of 8 bytes, the last
    // one longer to make up the count.
    Bytes patterns;
    std::uint16_t count = 0;
    while (patterns.size() + 8 <= old_pattern_bytes) {
        const std::size_t left = old_pattern_bytes - patterns.size();
        // With 16 or more bytes left a record takes 8, otherwise it takes all that is left, so no
        // rest too short for a record remains. For 20 the records are 8 and 12 bytes. A request of
        // 1 to 7 bytes gives an empty list.
        const std::size_t length = left < 16 ? left : 8;
        Bytes record(length, 'q');
        record[0] = static_cast<std::uint8_t>(length);
        record[1] = 0;
        record[2] = 0;
        record[3] = 0;
        record[4] = 0;
        record[5] = 1;
        record[6] = 0x1E;
        patterns.insert(patterns.end(), record.begin(), record.end());
        ++count;
    }
    settings::SettingsBlock block = settings::template_settings();
    const settings::PatternList list{patterns, count};
    const Bytes image = settings::make_data_image(block, list);
    file.insert(file.end(), image.begin(), image.end());
    // The values climb by 3 and keep their low byte, so a tail that was moved or cut differs from
    // the expected one.
    for (int i = 0; i < 100; ++i)
        file.push_back(static_cast<std::uint8_t>(i * 3 + 1));  // tail behind
    return file;
}

void CustomizerTest::write_file(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps CR, LF and 1A as given. The stream closes on return, so the bytes are in
    // the file before a run opens it.
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CustomizerTest::write_file(const std::string& name, const Bytes& bytes) const {
    write_file(name, std::string(bytes.begin(), bytes.end()));
}

Bytes CustomizerTest::read_file(const std::string& name) const {
    // A file that cannot be opened gives an empty result, the same as an empty file; exists()
    // tells them apart.
    std::ifstream in(folder_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CustomizerTest::exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

std::vector<std::string> CustomizerTest::folder_names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory gives its entries in no fixed order, so they are sorted to be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

RunOutput CustomizerTest::run(const std::vector<std::string>& arguments,
                              const std::vector<std::uint16_t>& keys) {
    RunOutput output;
    host::LinuxDrive linux_drive;
    // The plain drive is declared before the machine so that it outlives it; drive_ takes its
    // place when a test has set one.
    pc::PcModel machine(config_, drive_ != nullptr ? drive_ : &linux_drive);
    machine.set_standard_output([&output](const std::uint8_t* bytes, std::size_t count) {
        output.console.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    });
    machine.set_command_line(arguments);
    pc::ScriptedKeys script;
    for (std::uint16_t key : keys)
        script.key(key);
    script.attach(machine);
    try {
        output.exit_code = customizer::run_customizer(machine);
        // The program must have ended through the machine with the code it returned, and have
        // closed its files, after failures as well.
        EXPECT_TRUE(machine.exited());
        EXPECT_EQ(machine.exit_code(), output.exit_code);
        EXPECT_EQ(machine.open_file_count(), 0);
    } catch (const pc::ScriptExhausted&) {
        // A run that asks for too many keys fails the test here instead of hanging; exit_code then
        // stays -1.
        ADD_FAILURE() << "the run waited for more keys than were given";
    }
    return output;
}

RunOutput CustomizerTest::run_files(const std::string& cus, const std::string& skl, const std::string& out,
                                    const std::vector<std::uint16_t>& keys) {
    return run({path(cus), path(skl), path(out)}, keys);
}

std::string CustomizerTest::head(const std::string& cus, const std::string& skl, const std::string& out) {
    return test_support::customizer_head(cus, skl, out);
}

}  // namespace customizer_test
