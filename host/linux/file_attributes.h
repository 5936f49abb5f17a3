#pragma once
// What a file carries besides its bytes and mode: its owner and group, its
// extended attributes (user.* names, access control lists kept as
// system.posix_acl_* attributes, file capabilities as security.capability).
// A copy that replaces a file takes them all, or the file is not replaced.

#include <string>
#include <sys/stat.h>

namespace host {

// Whether this process could give a new file of its own the owner and
// group of st: they are its own, or it may change owners.
bool owner_can_be_kept(const struct stat& st);

// Whether this process could give a new file of its own every extended
// attribute of the file at path (file capabilities need CAP_SETFCAP, the
// trusted.* names CAP_SYS_ADMIN). True for a file without any.
bool attributes_can_be_copied(const std::string& path);

// Gives the open new file fd every extended attribute of the file at path;
// false when one of them could not be set (a value the new file holds
// already, a security label the system gave it, counts as set).
bool copy_attributes(const std::string& path, int fd);

}  // namespace host
