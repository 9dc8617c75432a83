// SPDX-License-Identifier: MIT
#pragma once

namespace e2e {

// Set by the build: the program under test and where tests leave their
// screenshots and logs.
inline constexpr const char* kProgramPath = ZORVI1_BINARY;
inline constexpr const char* kArtifactRoot = ZORVI1_E2E_ARTIFACTS;

}  // namespace e2e
