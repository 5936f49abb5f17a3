#pragma once

namespace customizer {

// What every customizer step hands back: success, or failure with the one
// message that ends the run (a failure may carry no message, as the reader's
// end of file does before the calling step names its own).
struct StepResult {
    bool ok = true;
    const char* message = nullptr;

    static constexpr StepResult success() { return {true, nullptr}; }
    static constexpr StepResult failure(const char* text) { return {false, text}; }
};

}  // namespace customizer
