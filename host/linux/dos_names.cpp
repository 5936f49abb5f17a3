// Case-folding resolution of DOS names.

#include "host/linux/dos_names.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace host {

using namespace pc;

namespace {

// lstat does not follow links, so a dangling symbolic link counts as existing. Any failure reads
// as missing, including a folder on the way that may not be searched.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// 'a' is 97 and gives 65, 'A'. Bytes outside a to z pass unchanged, so accented letters match only
// themselves.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Runs of separators and those at either end give no empty parts: "\a//b\" yields "a" and "b". The
// leading separator is lost here, so resolve_folders looks at the name itself to tell an absolute
// one.
std::vector<std::string> components_of(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string join(const std::string& folder, const std::string& entry) {
    // An empty folder stands for the current directory; a slash put before the entry would make
    // the path absolute.
    if (folder.empty())
        return entry;
    // Built by appending: g++ 12 warns falsely on a + "/" + b at -O2.
    std::string path;
    path.reserve(folder.size() + 1 + entry.size());
    path.append(folder);
    if (folder.back() != '/')
        path.push_back('/');
    path.append(entry);
    return path;
}

// The entry of folder matching entry ignoring case; the first in sorted
// order when several do, so the answer does not depend on directory order.
bool find_folded(const std::string& folder, const std::string& entry, std::string& found) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return false;
    std::vector<std::string> matches;
    while (struct dirent* e = ::readdir(dir)) {
        std::string candidate = e->d_name;
        if (same_name_ignoring_case(candidate, entry))
            matches.push_back(candidate);
    }
    ::closedir(dir);
    if (matches.empty())
        return false;
    // The order is by byte value, so of "readme", "Readme" and "README" the last one wins.
    std::sort(matches.begin(), matches.end());
    found = matches.front();
    return true;
}

// Resolves the first count components of name; folder gets the result.
DosError resolve_folders(const std::string& name, const std::vector<std::string>& parts, size_t count,
                         std::string& folder) {
    bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    folder.assign(absolute ? 1 : 0, '/');
    for (size_t i = 0; i < count; ++i) {
        const std::string& part = parts[i];
        std::string exact = join(folder, part);
        // An exact entry wins over one differing in case, and "." and ".." are kept as written for
        // the kernel to follow.
        if (part == "." || part == ".." || exists(exact)) {
            folder = exact;
            continue;
        }
        std::string found;
        if (!find_folded(folder, part, found))
            return DOS_PATH_NOT_FOUND;
        folder = join(folder, found);
    }
    return DOS_OK;
}

}  // namespace

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

ResolvedName resolve_existing(const char* name) {
    std::string given = name == nullptr ? "" : name;
    if (given.empty())
        return {"", DOS_FILE_NOT_FOUND};
    // Trying the whole name first lets a Linux file with a real backslash in its name be found
    // before the backslash is taken as a separator.
    if (exists(given))
        return {given, DOS_OK};
    std::vector<std::string> parts = components_of(given);
    if (parts.empty())
        return {"", DOS_PATH_NOT_FOUND};
    std::string folder;
    // Every component but the last must resolve as a folder: for "DOCS\sub\a.txt" that is 2 of 3,
    // and "a.txt" is looked up in the result.
    if (resolve_folders(given, parts, parts.size() - 1, folder) != DOS_OK)
        return {"", DOS_PATH_NOT_FOUND};
    const std::string& leaf = parts.back();
    std::string exact = join(folder, leaf);
    if (exists(exact))
        return {exact, DOS_OK};
    std::string found;
    if (!find_folded(folder, leaf, found))
        return {"", DOS_FILE_NOT_FOUND};
    return {join(folder, found), DOS_OK};
}

ResolvedName resolve_for_create(const char* name) {
    std::string given = name == nullptr ? "" : name;
    if (given.empty())
        return {"", DOS_PATH_NOT_FOUND};
    if (exists(given))
        return {given, DOS_OK};
    std::vector<std::string> parts = components_of(given);
    // A trailing separator asks for a folder, which cannot be created as a file, and components_of
    // would have dropped it silently.
    if (parts.empty() || given.back() == '/' || given.back() == '\\')
        return {"", DOS_PATH_NOT_FOUND};
    std::string folder;
    if (resolve_folders(given, parts, parts.size() - 1, folder) != DOS_OK)
        return {"", DOS_PATH_NOT_FOUND};
    const std::string& leaf = parts.back();
    std::string found;
    if (find_folded(folder, leaf, found))
        return {join(folder, found), DOS_OK};
    // A new entry keeps the case it was given, inside the folder as it is really spelled:
    // "DOCS\New.txt" becomes "docs/New.txt" where only "docs" exists.
    return {join(folder, leaf), DOS_OK};
}

}  // namespace host
