#pragma once
// What tintkit writes first: its title, the three file names as the DOS
// program shows them (upper case) and its question. The customizer's tests
// on the model and the built program's tests both expect it.

#include <string>

namespace test_support {

inline std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return text;
}

inline std::string customizer_head(const std::string& cus, const std::string& skl, const std::string& out) {
    return "\r\nTintaray Customization Program version 2.0\r\n"
           "\r\n"
           " \x10 Customization Text File: " +
           upper(cus) +
           "\r\n"
           " \x10 Input  Copy of Tintaray: " +
           upper(skl) +
           "\r\n"
           " \x10 Output Copy of Tintaray: " +
           upper(out) +
           "\r\n"
           "\r\n"
           "Continue with Customization?  Y or N ...\r\n"
           "\r\n";
}

}  // namespace test_support
