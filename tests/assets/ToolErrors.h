#pragma once
// Checks that a build-time step rejects bad input with a message that says where and what.

#include "assetkit/Image.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace assettests
