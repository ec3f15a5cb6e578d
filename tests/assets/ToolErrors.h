#pragma once
// Checks that a build-time step rejects bad input with a message that says where and what.

#include "assetkit/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace assettests {

// Runs `step`, which must throw assetkit::ToolError with `message` in its text.
template <class Step> void expectToolError(Step step, const std::string& message) {
    try {
        step();
        ADD_FAILURE() << "accepted input that should fail with: " << message;
    } catch (const assetkit::ToolError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

// One bad input of a build-time step and the message it must fail with.
struct ToolErrorCase {
    std::string input;
    std::string message;
};

// Runs `step` on each case's input, which must fail with that case's message.
template <class Step> void expectToolErrors(const std::vector<ToolErrorCase>& cases, Step step) {
    for (const ToolErrorCase& c : cases) {
        SCOPED_TRACE(c.input);
        expectToolError([&] { step(c.input); }, c.message);
    }
}

} // namespace assettests
