// Random customization lines and random skeletons: every one either
// compiles to a sound pattern list or ends with one message, and nothing is
// read or written outside its buffer (the tests run under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/linux/linux_pc.h"
#include "customizer/customization_state.h"
#include "customizer/pattern_line.h"
#include "customizer/setting_lines.h"
#include "customizer/skeleton_patch.h"
#include "customizer_fixture.h"
#include "settings/image_builder.h"
#include "settings/pattern_record.h"

namespace customizer_test {
namespace {

// Characters that pattern lines are made of, and some that they are not.
const std::string ALPHABET = "0123456789 ,/+YyNnSDLAGCsdlagcWRBMK\"'\t;>\xF0\xFF\x01\x7F";

std::string random_line(std::mt19937& random, std::size_t longest) {
    std::uniform_int_distribution<std::size_t> length(0, longest);
    std::uniform_int_distribution<std::size_t> pick(0, ALPHABET.size() - 1);
    std::string line;
    const std::size_t n = length(random);
    for (std::size_t i = 0; i < n; ++i)
        line += ALPHABET[pick(random)];
    return line;
}

TEST(HostileInput, RandomPatternLinesCompileSoundlyOrFail) {
    std::mt19937 random(20261222);
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        // Half the lines start like a pattern line, so that the later rules are
        // reached too.
        std::string text = random_line(random, 60);
        if (round % 2 == 0)
            text = "0 1 0 1 W/N " + std::string(round % 4 == 0 ? "NNNNNNNN " : "") + text;
        customizer::LineText line;
        line.assign(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        customizer::PatternCompilerState state;
        const customizer::CompiledPattern pattern = customizer::compile_pattern_line(line, state);
        if (!pattern.result.ok) {
            ASSERT_NE(pattern.result.message, nullptr) << text;
            continue;
        }
        ++compiled;
        ASSERT_GE(pattern.length, settings::MIN_RECORD_LENGTH);
        ASSERT_LE(pattern.length, settings::MAX_RECORD_LENGTH);
        const settings::PatternList list{std::span<const std::uint8_t>(pattern.bytes.data(), pattern.length),
                                         1};
        settings::PatternListReader reader(list);
        settings::PatternRecord record;
        ASSERT_TRUE(reader.next(record)) << text;
        EXPECT_FALSE(reader.stopped_at_malformed()) << text;
    }
    EXPECT_GT(compiled, 0);  // some random lines are sound patterns too
}

TEST(HostileInput, RandomSkeletonsArePatchedInBoundsOrRefused) {
    std::mt19937 random(4);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        Bytes skeleton = make_skeleton(round % 2 == 0, static_cast<std::uint16_t>(round % 40), 600);
        const std::size_t block_at = *settings::find_block(skeleton);
        // Spoil the block's lengths, the marker's place or the file's end.
        switch (round % 4) {
            case 0:
                skeleton[block_at + static_cast<std::size_t>(byte(random) % 4)] =
                    static_cast<std::uint8_t>(byte(random));
                break;
            case 1:
                skeleton.resize(static_cast<std::size_t>(byte(random)) * skeleton.size() / 255);
                break;
            case 2:
                skeleton[static_cast<std::size_t>(byte(random)) * (skeleton.size() - 1) / 255] =
                    static_cast<std::uint8_t>(byte(random));
                break;
            default:
                break;
        }
        const auto block = settings::find_block(skeleton);
        const auto reference = settings::find_file_slot_reference(skeleton);
        if (!block || !reference)
            continue;
        const auto new_bytes = static_cast<std::uint16_t>(byte(random) * 4);
        const customizer::PatchPlan plan =
            customizer::plan_patch(skeleton.data(), skeleton.size(), *block, *reference, new_bytes);
        if (!plan.result.ok)
            continue;
        Bytes block_bytes(42 + new_bytes, 0x55);
        Bytes out(plan.new_length, 0);
        customizer::assemble_new_viewer(skeleton.data(), plan, block_bytes.data(), out.data());
        EXPECT_EQ(out.size(), skeleton.size() - plan.old_pattern_bytes + new_bytes);
    }
}

class HostileFiles : public CustomizerTest {};

// Whole customization files of random lines with random line ends, some
// behind a valid head: the reader and every step end with success or one
// message.
TEST_F(HostileFiles, RandomCustomizationFilesEndWithOneOutcome) {
    std::mt19937 random(77);
    const char* ends[] = {"\r\n", "\r", "\n", "\x1A", "", "\r\r\n", "\n\r"};
    std::uniform_int_distribution<int> end(0, 6);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        if (round % 3 != 0)
            text = join_lines({"1", "W/N,W/N,W/N", "E", "A", "1,1", "8", "1", "X"}) + "30\r\n";
        const int lines = round % 40;
        for (int i = 0; i < lines; ++i) {
            std::string line = random_line(random, 250);
            if (i % 2 == 0)
                line = "0 1 0 1 W/N NNNNNNNN " + line;
            text += line + ends[end(random)];
        }
        write_file("random.cus", text);
        host::LinuxPc machine;
        std::size_t written = 0;
        machine.set_standard_output([&written](const std::uint8_t*, std::size_t count) {
            written += count;
            return true;
        });
        const pc::HandleResult opened = machine.dos_open(path("random.cus").c_str(), pc::DOS_ACCESS_READ);
        ASSERT_TRUE(opened.ok());
        customizer::CustomizationState state(machine, opened.handle);
        const customizer::StepResult result = customizer::read_customization(state);
        machine.dos_close(opened.handle);
        if (result.ok) {
            EXPECT_LE(state.settings.pattern_bytes, settings::MAX_PATTERN_LIST_BYTES);
        } else {
            EXPECT_NE(result.message, nullptr) << round;
        }
    }
}

}  // namespace
}  // namespace customizer_test
