// The base of the end-to-end tests: each test has a fresh folder of its own,
// removed with everything in it afterwards, holding copies of the built files
// the test runs. Where one of them is not built, or tmux is not installed for
// a test that starts one, the test is skipped, not failed.
//
//     class Viewing : public e2e::EndToEnd {
//       protected:
//         Viewing() : EndToEnd("tintary-viewing") {}
//     };
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"
#include "support/temp_folder.h"

namespace e2e {

struct Needs {
    // Files of the build folder, copied into the test's folder.
    std::vector<std::string> copied = {"tintary"};
    // Files of the build folder the test runs where they are.
    std::vector<std::string> used = {};
    bool tmux = true;
};

template <class Base>
class EndToEndOf : public Base {
  protected:
    explicit EndToEndOf(const std::string& prefix, Needs needs = {})
        : temp_(prefix), folder_(temp_.path()), needs_(std::move(needs)) {}

    void SetUp() override {
        const std::filesystem::path build = TINTARAY_BUILD_DIR;
        for (const auto* names : {&needs_.copied, &needs_.used}) {
            for (const std::string& name : *names) {
                if (!std::filesystem::exists(build / name))
                    GTEST_SKIP() << "build/" << name << " is not built";
            }
        }
        if (needs_.tmux && run_program({"tmux", "-V"}).empty())
            GTEST_SKIP() << "tmux is not installed";
        for (const std::string& name : needs_.copied)
            std::filesystem::copy_file(build / name, folder_ / name);
    }

  private:
    TempFolder temp_;

  protected:
    const std::filesystem::path folder_;

  private:
    Needs needs_;
};

using EndToEnd = EndToEndOf<::testing::Test>;
template <class Parameter>
using EndToEndWith = EndToEndOf<::testing::TestWithParam<Parameter>>;

}  // namespace e2e
