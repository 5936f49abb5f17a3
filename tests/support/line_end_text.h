#pragma once
// Random text that meets every line-end rule: CR LF, lone CR and LF, runs
// without a line end around the 4,096-byte piece, Ctrl-Z, NUL bytes, bytes
// 80h-FFh and lines of letters, so that tests of the line reader, the
// block counter and the page index all look at the same cases.

#include <random>
#include <string>

inline std::string random_line_end_text(std::mt19937& random, std::size_t size) {
    std::string text;
    while (text.size() < size) {
        switch (random() % 12) {
            case 0:
                text += "\r\n";
                break;
            case 1:
                text += '\r';
                break;
            case 2:
                text += '\n';
                break;
            case 3:
                text.append(4090 + random() % 12, 'x');
                break;
            case 4:
                text += '\x1a';
                break;
            case 5:
                text.append(random() % 4, '\0');
                break;
            case 6:
                text.append(random() % 70, static_cast<char>(0x80 + random() % 128));
                break;
            case 7:
                text += "\r\r\n\n";
                break;
            default:
                text.append(random() % 90, static_cast<char>('a' + random() % 26));
        }
    }
    return text;
}
