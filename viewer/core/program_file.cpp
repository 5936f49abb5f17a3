// Loading the data image from the program file, and saving the settings
// back into it.
#include "viewer/core/program_file.h"

#include <algorithm>
#include <string>

#include "console/buffered_file.h"
#include "console/command_line.h"
#include "pc/platform_limits.h"
#include "pc/host_services.h"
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
constexpr std::uint32_t READ_CHUNK = pc::LARGE_READ_BYTES;

std::string own_program_path(Viewer& viewer) {
    console::TextSpan path = console::program_path(viewer.machine, viewer.machine.psp_segment());
    if (path.text == nullptr || path.length == 0) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(path.text), path.length);
}

// Reads the whole file into bytes; false when it cannot be read or holds
// more than limit bytes.
bool read_whole_file(pc::Machine& machine, const std::string& path, std::uint64_t limit,
                     std::vector<std::uint8_t>& bytes) {
    pc::HandleResult opened = machine.dos_open(path.c_str(), pc::DOS_ACCESS_READ);
    if (!opened.ok()) {
        return false;
    }
    bool ok = true;
    bytes.clear();
    for (;;) {
        std::size_t had = bytes.size();
        if (had > limit) {
            ok = false;
            break;
        }
        std::uint32_t want = static_cast<std::uint32_t>(std::min<std::uint64_t>(READ_CHUNK, limit + 1 - had));
        bytes.resize(had + want);
        pc::CountResult read = machine.dos_read(opened.handle, bytes.data() + had, want);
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

// A viewer that may not rewrite its program file (installed for all users,
// or a file with a second name) keeps its saved span in a file of the
// user's own.
std::string user_settings_name(pc::Machine& machine, const std::string& program, bool make_folders) {
    char name[pc::USER_SETTINGS_NAME_SIZE];
    if (!pc::user_settings_file(machine, program.c_str(), name, sizeof name, make_folders)) {
        return std::string();
    }
    return name;
}

// The saved span of the user's settings file in place of the program
// file's, when the file holds exactly one sound span; anything else there is
// ignored.
void apply_user_settings(Viewer& viewer, const std::string& program) {
    std::string name = user_settings_name(viewer.machine, program, false);
    std::vector<std::uint8_t> bytes;
    if (name.empty() || !read_whole_file(viewer.machine, name, settings::SAVED_SPAN, bytes) ||
        bytes.size() != settings::SAVED_SPAN) {
        return;
    }
    std::span<const std::uint8_t, settings::SAVED_SPAN> span(bytes.data(), settings::SAVED_SPAN);
    if (settings::sound_saved_span(span)) {
        settings::apply_saved_span(viewer.settings, span);
    }
}

void save_user_settings(Viewer& viewer, const std::string& program) {
    const std::uint32_t USER_FILE_MODE = 0644;
    std::string name = user_settings_name(viewer.machine, program, true);
    if (name.empty()) {
        return;
    }
    settings::SavedSpanBytes span = settings::saved_span(viewer.settings);
    pc::replace_file(viewer.machine, name.c_str(), span.data(), static_cast<std::uint32_t>(span.size()),
                     USER_FILE_MODE);
}

// Without a program file known for sure, the viewer runs on the settings of
// a fresh customization, without patterns, and saves nothing.
void load_defaults(Viewer& viewer, std::vector<std::uint8_t>& image) {
    image.assign(settings::FILE_SLOT_TABLE_SIZE, 0);
    viewer.settings = settings::template_settings();
    viewer.set_patterns(settings::image_pattern_list(image, viewer.settings));
    viewer.file_slots = console::FileSlots(image.data());
}

}  // namespace

bool load_data_image(Viewer& viewer, std::vector<std::uint8_t>& image) {
    std::vector<std::uint8_t> file;
    std::string path = own_program_path(viewer);
    if (path.empty()) {
        load_defaults(viewer, image);
        return true;
    }
    if (!read_whole_file(viewer.machine, path, MAX_PROGRAM_FILE_BYTES, file)) {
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
    if (!pc::may_replace(viewer.machine, path.c_str())) {
        apply_user_settings(viewer, path);
    }
    viewer.set_patterns(settings::image_pattern_list(image, viewer.settings));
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
    if (path.empty()) {
        return;
    }
    if (!pc::may_replace(machine, path.c_str())) {
        save_user_settings(viewer, path);
        return;
    }
    std::vector<std::uint8_t> file;
    if (!read_whole_file(machine, path, MAX_PROGRAM_FILE_BYTES, file)) {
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
    pc::update_file(machine, path.c_str(), file.data(), static_cast<std::uint32_t>(file.size()),
                    static_cast<std::uint32_t>(*marker), static_cast<std::uint32_t>(span.size()));
}

}  // namespace viewer
