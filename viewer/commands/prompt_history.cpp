/*
 * Keeps the texts entered at prompts in a state file, one per LF-ended line, oldest first. A
 * prompt loads them into a PromptHistory of its own, which edit_prompt walks with Up and Down. On
 * Enter the file is read anew, the text is put last and the whole file is replaced. Reading and
 * writing hold texts to the same rules, so what is stored can be parsed back.
 */
#include "viewer/commands/prompt_history.h"

#include <algorithm>

#include "console/keyboard.h"
#include "pc/host_services.h"
#include "viewer/commands/prompt_editor.h"
#include "viewer/core/viewer_state.h"

namespace viewer {

namespace {

constexpr std::uint32_t STATE_NAME_SIZE = 4096;

// An LF inside a text would split it in two when read back, and a zero byte would end it early in
// the prompt's buffer.
bool sound_text(const std::uint8_t* text, std::uint32_t length) {
    if (length == 0 || length > PROMPT_HISTORY_TEXT_LIMIT) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        if (text[i] == 0 || text[i] == '\r' || text[i] == '\n') {
            return false;
        }
    }
    return true;
}

bool history_name(Viewer& viewer, char (&name)[STATE_NAME_SIZE], bool make_folders) {
    return pc::user_state_file(viewer.machine, "history", name, STATE_NAME_SIZE, make_folders);
}

// The whole file into bytes (nothing when there is none). False when a
// file stands there that is not to be read, being too large, or whose
// reading fails: it is then not replaced either.
bool read_history_file(pc::Machine& machine, const char* name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const pc::HandleResult opened = machine.dos_open(name, pc::DOS_ACCESS_READ);
    if (!opened.ok()) {
        return !pc::file_exists(machine, name);
    }
    bool ok = false;
    const pc::SeekResult size = machine.dos_seek(opened.handle, pc::DOS_SEEK_FROM_END, 0);
    // The size is checked before the buffer grows to it, and the second seek is needed because the
    // first left the position at the end.
    if (size.ok() && size.position <= PROMPT_HISTORY_FILE_LIMIT &&
        machine.dos_seek(opened.handle, pc::DOS_SEEK_FROM_START, 0).ok()) {
        bytes.resize(static_cast<std::size_t>(size.position));
        const pc::CountResult got =
            machine.dos_read(opened.handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // A short read counts as failure, or remember_prompt_text would write back a history
        // missing its tail.
        ok = got.ok() && got.count == bytes.size();
    }
    machine.dos_close(opened.handle);
    if (!ok) {
        // load_prompt_history ignores the result, so a failed read must leave no bytes to parse.
        bytes.clear();
    }
    return ok;
}

}  // namespace

PromptHistory parse_prompt_history(const std::uint8_t* bytes, std::uint32_t count) {
    PromptHistory history;
    std::uint32_t start = 0;
    while (start < count) {
        std::uint32_t end = start;
        while (end < count && bytes[end] != '\n') {
            ++end;
        }
        // A last line without its LF was cut short: it is no text.
        if (end < count && sound_text(bytes + start, end - start)) {
            history.texts.emplace_back(bytes + start, bytes + end);
        }
        // Steps over the LF; "ab", LF, LF, "cd" yields only "ab", the empty line and the unended
        // one being skipped.
        start = end + 1;
    }
    if (history.texts.size() > PROMPT_HISTORY_LIMIT) {
        // The oldest texts stand at the front, so the newest are kept.
        history.texts.erase(history.texts.begin(), history.texts.end() - PROMPT_HISTORY_LIMIT);
    }
    return history;
}

PromptHistory load_prompt_history(Viewer& viewer) {
    char name[STATE_NAME_SIZE];
    if (!history_name(viewer, name, false)) {
        return PromptHistory{};
    }
    std::vector<std::uint8_t> bytes;
    read_history_file(viewer.machine, name, bytes);
    return parse_prompt_history(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

PromptResult edit_prompt_with_history(Viewer& viewer, std::uint8_t* buffer, std::uint8_t max_length,
                                      unsigned column) {
    PromptHistory history = load_prompt_history(viewer);
    PromptResult result =
        edit_prompt(viewer, buffer, max_length, max_length, viewer.message_row(), column, false, &history);
    if (result.key == console::KEY_ENTER) {
        remember_prompt_text(viewer, buffer, result.length);
    }
    return result;
}

void remember_prompt_text(Viewer& viewer, const std::uint8_t* text, std::uint32_t length) {
    if (!sound_text(text, length)) {
        return;
    }
    char name[STATE_NAME_SIZE];
    if (!history_name(viewer, name, true)) {
        return;
    }
    // Read again: another viewer may have added texts since this prompt opened.
    std::vector<std::uint8_t> old_bytes;
    // Stopping here leaves a file that could not be read as it is, instead of replacing it with
    // this one text.
    if (!read_history_file(viewer.machine, name, old_bytes)) {
        return;
    }
    PromptHistory history =
        parse_prompt_history(old_bytes.data(), static_cast<std::uint32_t>(old_bytes.size()));
    const std::vector<std::uint8_t> entered(text, text + length);
    // An equal text moves to the end: a, b, c with a entered becomes b, c, a. Done before the
    // limit is checked, so repeating a text in a full history pushes out no other.
    std::erase(history.texts, entered);
    if (history.texts.size() >= PROMPT_HISTORY_LIMIT) {
        history.texts.erase(history.texts.begin(), history.texts.end() - (PROMPT_HISTORY_LIMIT - 1));
    }
    history.texts.push_back(entered);
    std::vector<std::uint8_t> bytes;
    for (const auto& kept : history.texts) {
        bytes.insert(bytes.end(), kept.begin(), kept.end());
        // The last text needs its LF too, or parsing would drop it as cut short.
        bytes.push_back('\n');
    }
    pc::replace_file(viewer.machine, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                     PROMPT_HISTORY_FILE_MODE);
}

}  // namespace viewer
