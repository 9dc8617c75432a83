// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>

namespace e2e {

// The program under test: the one that ZORVI1_BINARY names, such as an
// installed /usr/bin/zorvi1, or else the build tree's.
inline const char* ProgramUnderTest()
{
    const char* const chosen = std::getenv("ZORVI1_BINARY");
    return chosen != nullptr && *chosen != '\0' ? chosen : ZORVI1_BINARY;
}

// Set by the build, or by the environment for the program: the program under
// test and where tests leave their screenshots and logs.
inline const char* const kProgramPath = ProgramUnderTest();
inline constexpr const char* kArtifactRoot = ZORVI1_E2E_ARTIFACTS;

}  // namespace e2e
