#include "customizer/new_viewer.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "console/file_search.h"
#include "customizer/messages.h"
#include "customizer/skeleton_patch.h"
#include "pc/host_services.h"
#include "settings/image_builder.h"

namespace customizer {

namespace {

using Buffer = std::unique_ptr<std::uint8_t[]>;

Buffer allocate(std::size_t count) { return Buffer(new (std::nothrow) std::uint8_t[count > 0 ? count : 1]); }

// Where the skeleton's block and file slot reference lie: the first block
// marker and the first 51 8D 36, searched exactly in the whole skeleton.
struct SkeletonPlaces {
    bool found = false;
    std::size_t block_start = 0;
    std::size_t reference_at = 0;
};

SkeletonPlaces find_places(const std::uint8_t* skeleton, std::size_t length) {
    SkeletonPlaces places;
    const std::uint32_t searched = static_cast<std::uint32_t>(length);
    const console::WindowHit marker = console::find_in_window(
        settings::BLOCK_MARKER.data(), settings::BLOCK_MARKER.size(), skeleton, searched);
    if (!marker.found)
        return places;
    const console::WindowHit reference =
        console::find_in_window(settings::FILE_SLOT_REFERENCE_CODE.data(),
                                settings::FILE_SLOT_REFERENCE_CODE.size(), skeleton, searched);
    if (!reference.found)
        return places;
    places.found = true;
    places.block_start = marker.position + settings::BLOCK_MARKER_DISTANCE;
    places.reference_at = reference.position + settings::FILE_SLOT_REFERENCE_CODE.size();
    return places;
}

// Reads the whole skeleton; false on a read error.
bool read_all(pc::Machine& machine, std::uint16_t handle, std::uint8_t* into, std::size_t wanted,
              std::size_t& got) {
    got = 0;
    if (!machine.dos_seek(handle, pc::DOS_SEEK_FROM_START, 0).ok())
        return false;
    while (got < wanted) {
        const std::size_t chunk = wanted - got < 0x10000 ? wanted - got : 0x10000;
        const pc::CountResult read = machine.dos_read(handle, into + got, static_cast<std::uint32_t>(chunk));
        if (!read.ok())
            return false;
        if (read.count == 0)
            break;
        got += read.count;
    }
    return true;
}

// A file already standing under the name is replaced only where creating
// it anew would be allowed: a regular file that may be written. A device, a
// pipe, a folder or a read-only file is left as it is, although a rename
// could put the new viewer in its place.
bool output_may_be_replaced(pc::Machine& machine, const char* name) {
    if (!pc::file_exists(machine, name))
        return true;  // nothing there yet
    const pc::HandleResult opened = machine.dos_open(name, pc::DOS_ACCESS_WRITE);
    if (!opened.ok())
        return false;
    machine.dos_close(opened.handle);
    return true;
}

}  // namespace

bool replace_output_file(pc::Machine& machine, const char* name, const std::uint8_t* bytes,
                         std::size_t count) {
    if (!output_may_be_replaced(machine, name))
        return false;
    return pc::replace_file(machine, name, bytes, static_cast<std::uint32_t>(count), NEW_VIEWER_MODE);
}

namespace {

// The whole skeleton, read once into memory, where it is searched and
// patched.
StepResult read_skeleton(pc::Machine& machine, std::uint16_t skeleton, Buffer& image, std::size_t& length) {
    const pc::SeekResult end = machine.dos_seek(skeleton, pc::DOS_SEEK_FROM_END, 0);
    if (!end.ok())
        return StepResult::failure(READ_ERROR);
    if (end.position > MAX_SKELETON_BYTES)
        return StepResult::failure(SKELETON_NOT_UNDERSTOOD);
    const auto file_length = static_cast<std::size_t>(end.position);
    image = allocate(file_length);
    if (!image)
        return StepResult::failure(NO_MEMORY);
    if (!read_all(machine, skeleton, image.get(), file_length, length))
        return StepResult::failure(READ_ERROR);
    return StepResult::success();
}

}  // namespace

StepResult build_new_viewer(pc::Machine& machine, CustomizationState& state, std::uint16_t skeleton,
                            const char* output_name) {
    Buffer image;
    std::size_t skeleton_length = 0;
    const StepResult read = read_skeleton(machine, skeleton, image, skeleton_length);
    if (!read.ok)
        return read;
    const SkeletonPlaces places = find_places(image.get(), skeleton_length);
    if (!places.found)
        return StepResult::failure(SKELETON_NOT_UNDERSTOOD);

    settings::SettingsBlock& block = state.settings;
    const PatchPlan plan = plan_patch(image.get(), skeleton_length, places.block_start, places.reference_at,
                                      block.pattern_bytes);
    if (!plan.result.ok)
        return plan.result;
    block.file_slot_table_offset = plan.file_slot_table_offset;
    block.keep_paragraphs = plan.keep_paragraphs;

    const Buffer block_bytes = allocate(settings::FIXED_PART_SIZE + block.pattern_bytes);
    const Buffer viewer = allocate(plan.new_length);
    if (!block_bytes || !viewer)
        return StepResult::failure(NO_MEMORY);
    settings::write_block(block, std::span<std::uint8_t, settings::FIXED_PART_SIZE>(
                                     block_bytes.get(), settings::FIXED_PART_SIZE));
    std::memcpy(block_bytes.get() + settings::FIXED_PART_SIZE, state.patterns.data(), block.pattern_bytes);
    assemble_new_viewer(image.get(), plan, block_bytes.get(), viewer.get());

    if (!replace_output_file(machine, output_name, viewer.get(), plan.new_length)) {
        return StepResult::failure(OUTPUT_FAILED);
    }
    return StepResult::success();
}

}  // namespace customizer
