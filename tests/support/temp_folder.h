#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// Its name starts with prefix, so that a folder left by a crashed run says
// whose it was.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "tintaray") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("no temporary folder for the test");
            std::abort();
        }
        path_ = pattern;
    }
    // A test may have taken the owner's rights to the folder away.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
        return file(name);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
