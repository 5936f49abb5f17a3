// Compressed files as the viewer reads them: each format told by its first
// bytes and decoded whole, streams one after another as one text, a file
// cut short or damaged giving what decoded and saying which, and a file
// that expands without end read only as far as asked. The samples are made
// by the formats' own command-line tools.
#include "host/linux/input_source.h"
#include "host/linux/input_spool.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Small blocks (bzip2 -1, lz4 -B4), so that half a file holds whole ones.
struct Format {
    host::Compression compression;
    std::string tool;  // compresses standard input to standard output
};

const std::vector<Format> FORMATS = {
    {host::Compression::GZIP, "gzip -c"},      {host::Compression::BZIP2, "bzip2 -1 -c"},
    {host::Compression::XZ, "xz -c"},          {host::Compression::ZSTD, "zstd -q -c"},
    {host::Compression::LZ4, "lz4 -q -B4 -c"},
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool tool_found(const std::string& tool) {
    return std::system(("command -v " + tool.substr(0, tool.find(' ')) + " > /dev/null").c_str()) == 0;
}

// The text's compressed form by the format's tool.
std::string compressed(const TempFolder& folder, const Format& format, const std::string& text) {
    write_text(std::filesystem::path(folder.path()) / "plain", text);
    const std::string command = format.tool + " < '" +
                                (std::filesystem::path(folder.path()) / "plain").string() + "' > '" +
                                (std::filesystem::path(folder.path()) / "packed").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file_text(std::filesystem::path(folder.path()) / "packed");
}

struct Decoded {
    std::string text;
    host::InputSource::State end = host::InputSource::State::BYTES;
};

// Everything a source gives for the bytes, in small reads.
Decoded decode(const TempFolder& folder, const std::string& bytes) {
    write_text(std::filesystem::path(folder.path()) / "input", bytes);
    const int fd = ::open((std::filesystem::path(folder.path()) / "input").c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<host::InputSource> source = host::text_source(fd, true);
    Decoded decoded;
    std::vector<std::uint8_t> block(1000);
    for (;;) {
        const host::InputSource::Got got = source->read(block.data(), block.size());
        if (got.state != host::InputSource::State::BYTES) {
            decoded.end = got.state;
            return decoded;
        }
        decoded.text.append(reinterpret_cast<const char*>(block.data()), got.count);
    }
}

std::string sample_text() {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "log line " + std::to_string(i) + " of the sample\n";
    return text;
}

class CompressedInput : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const Format& format : FORMATS)
            if (!tool_found(format.tool))
                GTEST_SKIP() << format.tool << " is not installed";
    }
    TempFolder folder_{"tintaray-compressed"};
};

TEST_F(CompressedInput, EachFormatIsToldByItsBytesAndDecodedWhole) {
    const std::string text = sample_text();
    for (const Format& format : FORMATS) {
        SCOPED_TRACE(format.tool);
        const std::string packed = compressed(folder_, format, text);
        EXPECT_EQ(host::compression_of(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()),
                  format.compression);
        Decoded whole = decode(folder_, packed);
        EXPECT_EQ(whole.end, host::InputSource::State::ENDED);
        EXPECT_TRUE(whole.text == text) << whole.text.size();
        // Two streams one after the other are one text, as cat makes them.
        Decoded twice = decode(folder_, packed + compressed(folder_, format, "and a second part\n"));
        EXPECT_EQ(twice.end, host::InputSource::State::ENDED);
        EXPECT_TRUE(twice.text == text + "and a second part\n") << twice.text.size();
    }
}

TEST_F(CompressedInput, ACutOrDamagedStreamGivesWhatDecodedAndSaysWhy) {
    const std::string text = sample_text();
    for (const Format& format : FORMATS) {
        SCOPED_TRACE(format.tool);
        const std::string packed = compressed(folder_, format, text);
        Decoded cut = decode(folder_, packed.substr(0, packed.size() / 2));
        EXPECT_EQ(cut.end, host::InputSource::State::CUT_SHORT);
        EXPECT_GT(cut.text.size(), 0u);
        EXPECT_LT(cut.text.size(), text.size());
        EXPECT_EQ(text.compare(0, cut.text.size(), cut.text), 0) << "what decoded is the text's start";

        std::string damaged = packed;
        for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i)
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        EXPECT_EQ(decode(folder_, damaged).end, host::InputSource::State::DAMAGED);
    }
}

// Bytes that are no compressed format are the text as they are; so are a
// gzip file's bytes after its last stream that begin no other stream.
TEST_F(CompressedInput, OtherBytesAreTheTextAndTrailingBytesAreLeftAlone) {
    EXPECT_EQ(decode(folder_, "plain text\n").text, "plain text\n");
    EXPECT_EQ(decode(folder_, "\x1f").text, "\x1f");
    const std::string packed = compressed(folder_, FORMATS[0], "first\n");
    Decoded trailing = decode(folder_, packed + std::string(100, '\0'));
    EXPECT_EQ(trailing.text, "first\n");
    EXPECT_EQ(trailing.end, host::InputSource::State::ENDED);
}

// A small file that expands to far more: the spool decodes only what it
// is asked for.
TEST_F(CompressedInput, AFileThatExpandsFarIsReadOnlyAsFarAsAsked) {
    const std::string command = "head -c 64M /dev/zero | gzip -1 -c > '" +
                                (std::filesystem::path(folder_.path()) / "bomb.gz").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const int fd = ::open((std::filesystem::path(folder_.path()) / "bomb.gz").c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<host::InputSpool> spool = host::InputSpool::open(host::text_source(fd, true));
    ASSERT_TRUE(spool);
    const pc::ReadOnResult result = spool->read_on(5000, 0);
    EXPECT_FALSE(result.ended);
    EXPECT_LE(spool->length(), 5000u);
    EXPECT_GT(spool->length(), 0u);
}

}  // namespace
