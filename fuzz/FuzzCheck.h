#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep; breaking it is a finding, like a crash.
#define FUZZ_CHECK(Condition)                                                                      \
  do {                                                                                             \
    if (!(Condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #Condition);           \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)
