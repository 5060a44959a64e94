// The reader of Steam's text key-value files: whatever it accepts, written
// out again and read back, gives the same entries.

#include "fuzz/FuzzCheck.h"
#include "host/prefixes/SteamVdf.h"

#include <algorithm>
#include <string>

namespace {

// Puts a backslash before each backslash and quote, so a"b is written as "a\"b". Other bytes, line
// breaks included, go out as they are.
std::string Quoted(const std::string& Text) {
  std::string Out = "\"";
  for (const char C : Text) {
    if (C == '\\' || C == '"')
      Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

// A block a holding b = c gives "a" {, then "b" "c", then }, each on its own line. A block's own
// Value is not written.
std::string Written(const std::vector<TVdfNode>& Nodes) {
  std::string Out;
  for (const TVdfNode& Node : Nodes)
    Out += Quoted(Node.Key) +
           (Node.Block ? " {\n" + Written(Node.Children) + "}\n" : " " + Quoted(Node.Value) + "\n");
  return Out;
}

// Order counts and repeated keys stay separate entries, since the lists are compared place by
// place.
bool Same(const std::vector<TVdfNode>& A, const std::vector<TVdfNode>& B) {
  if (A.size() != B.size())
    return false;
  for (std::size_t K = 0; K < A.size(); ++K)
    if (A[K].Key != B[K].Key || A[K].Block != B[K].Block || A[K].Value != B[K].Value ||
        !Same(A[K].Children, B[K].Children))
      return false;
  return true;
}

// Counts nested blocks: 0 for a flat or empty list, 1 for a block without children.
int Depth(const std::vector<TVdfNode>& Nodes) {
  int Deepest = 0;
  for (const TVdfNode& Node : Nodes)
    if (Node.Block)
      Deepest = std::max(Deepest, 1 + Depth(Node.Children));
  return Deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const auto Nodes = VdfRead(Text);
  if (!Nodes)
    return 0;
  FUZZ_CHECK(Depth(*Nodes) < VdfMaxDepth);
  const auto Again = VdfRead(Written(*Nodes));
  // Again is tested first, because a failed second read leaves nothing to dereference.
  FUZZ_CHECK(Again && Same(*Nodes, *Again));
  return 0;
}
