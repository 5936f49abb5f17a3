/*
 * Makes a uniquely named folder under the system's temporary path when constructed, hands out
 * paths and writes files inside it, and deletes the whole tree when destroyed.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintaray-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer itself, hence the writable copy.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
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
