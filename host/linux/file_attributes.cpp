// Owner, group and extended attributes of a file, kept across a replacement.

#include "host/linux/file_attributes.h"

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

// Whether the capability is in this process's effective set (asked of the
// kernel, not guessed from the user id).
bool has_capability(int capability) {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned word = static_cast<unsigned>(capability) / 32;
    const unsigned bit = static_cast<unsigned>(capability) % 32;
    return word < _LINUX_CAPABILITY_U32S_3 && (data[word].effective & (1u << bit)) != 0;
}

bool in_own_groups(gid_t group) {
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

// The names of the file's extended attributes, each ended by its zero;
// empty when it has none or the file system keeps none.
std::vector<char> attribute_names(const std::string& path) {
    for (;;) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE)
            return {};
    }  // the list grew between the two calls: ask again
}

bool value_of(const std::string& path, const char* name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool new_file_holds(int fd, const char* name, const std::vector<char>& value) {
    std::vector<char> held(value.size() + 1);
    const ssize_t got = ::fgetxattr(fd, name, held.data(), held.size());
    return got == static_cast<ssize_t>(value.size()) &&
           std::memcmp(held.data(), value.data(), value.size()) == 0;
}

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Whether an attribute of this name may be set on a file of our own.
bool may_set(const char* name) {
    if (std::strcmp(name, "security.capability") == 0)
        return has_capability(CAP_SETFCAP);
    if (starts_with(name, "trusted."))
        return has_capability(CAP_SYS_ADMIN);
    return true;
}

}  // namespace

bool owner_can_be_kept(const struct stat& st) {
    if (has_capability(CAP_CHOWN))
        return true;
    return st.st_uid == ::geteuid() && in_own_groups(st.st_gid);
}

bool attributes_can_be_copied(const std::string& path) {
    const std::vector<char> names = attribute_names(path);
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1)
        if (!may_set(names.data() + at))
            return false;
    return true;
}

bool copy_attributes(const std::string& path, int fd) {
    const std::vector<char> names = attribute_names(path);
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (!value_of(path, name, value)) {
            if (errno == ENODATA)
                continue;  // removed meanwhile
            return false;
        }
        if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0 && !new_file_holds(fd, name, value))
            return false;
    }
    return true;
}

}  // namespace host
