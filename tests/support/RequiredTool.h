#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>

// Tests that run an outside program. Where Q2_REQUIRE_TOOLS is set (as .ci/run
// sets it) a missing program fails the test and names it; a developer
// running a subset by hand gets a skip instead.

// The program's path as PATH finds it.
std::optional<std::string> FindProgram(const std::string& Name);
bool ToolsRequired();

// Ends the test (or its SetUp) for want of the program Name.
#define Q2_WITHOUT_TOOL(Name)                                                                      \
  do {                                                                                             \
    if (ToolsRequired())                                                                           \
      FAIL() << "the program " << (Name) << " is missing from PATH";                               \
    GTEST_SKIP() << "the program " << (Name) << " is missing from PATH";                           \
  } while (false)
