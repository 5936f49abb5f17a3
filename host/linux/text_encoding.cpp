/*
 * Settles how a text is shown, from the command line or from the file's own bytes. The two option
 * takers look at argument 1 alone and remove what they accept, so the next word moves up and a
 * further call can see it. They return false for a bad value, not for a missing option.
 */
#include "host/linux/text_encoding.h"

#include "pc/model/utf8_text.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool take_encoding_option(std::vector<const char*>& arguments, TextEncoding& encoding) {
    constexpr char OPTION[] = "--encoding=";
    if (arguments.size() < 2 || std::strncmp(arguments[1], OPTION, sizeof OPTION - 1) != 0)
        return true;
    // sizeof counts the closing null: 12 - 1 = 11 skips just the prefix.
    const char* value = arguments[1] + sizeof OPTION - 1;
    if (std::strcmp(value, "utf8") == 0 || std::strcmp(value, "utf-8") == 0)
        encoding = TextEncoding::UTF8;
    else if (std::strcmp(value, "cp437") == 0)
        encoding = TextEncoding::CP437;
    else
        return false;
    arguments.erase(arguments.begin() + 1);
    return true;
}

bool take_escapes_option(std::vector<const char*>& arguments, EscapesChoice& choice) {
    constexpr char OPTION[] = "--escapes=";
    if (arguments.size() < 2 || std::strncmp(arguments[1], OPTION, sizeof OPTION - 1) != 0)
        return true;
    const char* value = arguments[1] + sizeof OPTION - 1;
    if (std::strcmp(value, "on") == 0)
        choice = EscapesChoice::ON;
    else if (std::strcmp(value, "off") == 0)
        choice = EscapesChoice::OFF;
    else
        return false;
    arguments.erase(arguments.begin() + 1);
    return true;
}

bool regular_file_looks_utf8(const std::string& path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking here, before fstat can tell its kind.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    std::vector<std::uint8_t> sample;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        sample.resize(pc::UTF8_SAMPLE_BYTES);
        std::size_t got = 0;
        while (got < sample.size()) {
            const ssize_t n = ::read(fd, sample.data() + got, sample.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        sample.resize(got);
    }
    ::close(fd);
    // Tells the check that the sample stops before the file does: 100000 bytes in the file against
    // 65536 read gives true.
    const bool cut = static_cast<std::uint64_t>(info.st_size) > sample.size();
    return pc::looks_utf8(sample.data(), sample.size(), cut);
}

}  // namespace host
