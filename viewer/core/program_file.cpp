// Loading the data image from the program file, and saving the settings
// back into it.
#include "viewer/core/program_file.h"

#include <algorithm>
#include <string>

#include "console/buffered_file.h"
#include "console/command_line.h"
#include "settings/data_image.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

// The reader's table (console) lies in the data image's room for it
// (settings): the two layers must agree on its size.
static_assert(static_cast<std::size_t>(console::FILE_SLOT_TABLE_SIZE) == settings::FILE_SLOT_TABLE_SIZE);

namespace {

// The program file is read whole; a sane viewer is a few megabytes, so a
// file far beyond that is not ours.
constexpr std::uint64_t MAX_PROGRAM_FILE_BYTES = 256ull << 20;
constexpr std::uint32_t READ_CHUNK = 1u << 20;

std::string own_program_path(Viewer& viewer) {
    console::TextSpan path = console::program_path(viewer.machine, viewer.machine.psp_segment());
    if (path.text == nullptr || path.length == 0) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(path.text), path.length);
}

bool read_whole_file(pc::Machine& machine, const std::string& path, std::vector<std::uint8_t>& bytes) {
    pc::HandleResult opened = machine.dos_open(path.c_str(), pc::DOS_ACCESS_READ);
    if (!opened.ok()) {
        return false;
    }
    bool ok = true;
    bytes.clear();
    for (;;) {
        std::size_t had = bytes.size();
        if (had + READ_CHUNK > MAX_PROGRAM_FILE_BYTES) {
            ok = false;
            break;
        }
        bytes.resize(had + READ_CHUNK);
        pc::CountResult read = machine.dos_read(opened.handle, bytes.data() + had, READ_CHUNK);
        if (!read.ok()) {
            ok = false;
            break;
        }
        bytes.resize(had + read.count);
        if (read.count == 0) {
            break;
        }
    }
    machine.dos_close(opened.handle);
    return ok;
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A file without write bits is left alone, even by root. Write bits alone are
// not enough either: a file of root's with mode 755, in a folder anyone may
// write to, would be replaced by another user's copy.
bool writable(pc::Machine& machine, const std::string& path, std::uint32_t& mode) {
    const std::uint32_t ANY_WRITE_BIT = 0222;
    const char* name = path.empty() ? "." : path.c_str();
    return machine.file_permissions(name, mode) == pc::DOS_OK && (mode & ANY_WRITE_BIT) != 0 &&
           machine.may_write(name);
}

// Writes bytes to a new file beside path and renames it over path.
void replace_file(pc::Machine& machine, const std::string& path, std::uint32_t mode,
                  const std::vector<std::uint8_t>& bytes) {
    std::string temporary;
    pc::HandleResult created = machine.dos_create_temporary(folder_of(path).c_str(), temporary);
    if (!created.ok()) {
        return;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        std::uint32_t chunk =
            static_cast<std::uint32_t>(bytes.size() - done < READ_CHUNK ? bytes.size() - done : READ_CHUNK);
        pc::CountResult written = machine.dos_write(created.handle, bytes.data() + done, chunk);
        ok = written.ok() && written.count == chunk;
        done += chunk;
    }
    ok = machine.dos_close(created.handle) == pc::DOS_OK && ok;
    ok = ok && machine.set_file_permissions(temporary.c_str(), mode) == pc::DOS_OK;
    ok = ok && machine.dos_rename(temporary.c_str(), path.c_str()) == pc::DOS_OK;
    if (!ok) {
        machine.dos_delete(temporary.c_str());
    }
}

}  // namespace

bool load_data_image(Viewer& viewer, std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> file;
    std::string path = own_program_path(viewer);
    if (path.empty() || !read_whole_file(viewer.machine, path, file)) {
        return false;
    }
    std::optional<std::size_t> start = settings::find_data_image(file);
    if (!start) {
        return false;
    }
    std::span<const std::uint8_t> found(file.data() + *start, file.size() - *start);
    std::optional<settings::SettingsBlock> block = settings::read_image_block(found);
    if (!block) {
        return false;
    }
    image.assign(found.begin(), found.end());
    // The FileSlot table lies behind the pattern list where the reference
    // says; it is used only when it really lies there, so that a damaged
    // reference cannot make the reader write over the patterns.
    std::optional<std::uint16_t> slots = settings::file_slot_reference_value(image);
    std::size_t list_end = settings::PATTERN_LIST_OFFSET + block->pattern_bytes;
    bool slots_usable = slots && *slots >= list_end;
    if (slots_usable && image.size() < *slots + settings::FILE_SLOT_TABLE_SIZE) {
        image.resize(*slots + settings::FILE_SLOT_TABLE_SIZE, 0);
    }
    viewer.settings = *block;
    viewer.patterns = settings::image_pattern_list(image, viewer.settings);
    if (slots_usable) {
        // The table is all zero at load, whatever a hand-edited file holds
        // there: a slot that looked taken would refuse the text file.
        std::fill_n(image.begin() + *slots, settings::FILE_SLOT_TABLE_SIZE, std::uint8_t{0});
        viewer.file_slots = console::FileSlots(image.data() + *slots);
    }
    return true;
}

void save_settings(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    std::string path = own_program_path(viewer);
    std::uint32_t mode = 0;
    std::uint32_t folder_mode = 0;
    if (path.empty() || !writable(machine, path, mode) || !writable(machine, folder_of(path), folder_mode)) {
        return;
    }
    std::vector<std::uint8_t> file;
    if (!read_whole_file(machine, path, file)) {
        return;
    }
    std::optional<std::size_t> marker = settings::find_settings_marker(file);
    if (!marker || *marker + settings::SAVED_SPAN > file.size()) {
        return;
    }
    settings::SavedSpanBytes span = settings::saved_span(viewer.settings);
    for (std::size_t i = 0; i < span.size(); ++i) {
        file[*marker + i] = span[i];
    }
    replace_file(machine, path, mode, file);
}

}  // namespace viewer
