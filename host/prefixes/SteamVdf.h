#pragma once

// Steam's text key-value files (libraryfolders.vdf and the like): keys and
// values quoted or bare, blocks in braces, `//` comments, the escapes \\ \"
// \n \t, and a [$CONDITION] after an entry, which is ignored. A UTF-8
// byte-order mark at the start is passed over.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TVdfNode {
  std::string Key;
  std::string Value; // of an entry that is no block
  bool Block = false;
  std::vector<TVdfNode> Children;

  // The first child named Key, ignoring ASCII case as Steam does; nullptr when none.
  const TVdfNode* Child(std::string_view Name) const;
};

// Blocks nest no deeper than this; a deeper file is refused, not followed.
constexpr int VdfMaxDepth = 32;

// The top-level entries of Text; nothing when Text is not such a file.
std::optional<std::vector<TVdfNode>> VdfRead(std::string_view Text);

bool VdfSameKey(std::string_view A, std::string_view B);
