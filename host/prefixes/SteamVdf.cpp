/*
 * Parses key-value text into a tree of TVdfNode by recursive descent. Next cuts the text into
 * tokens and leaves a word's content in FWord; ReadEntries pairs keys with values or calls itself
 * for a block. Both share the position FAt, and each Next overwrites FWord, so a word must be
 * moved out before the next token is asked for. Any malformed part makes the whole read fail, with
 * no partial tree.
 */
#include "host/prefixes/SteamVdf.h"

namespace {

// Bad is a quoted word that never closes; ReadEntries refuses it wherever it needs a key or a
// value.
enum class TToken { End, Open, Close, Text, Bad };

// Holds only a view, so the text must outlive the reader; keys and values are copied out of it.
class TVdfReader {
public:
  explicit TVdfReader(std::string_view Text) : FText(Text) {}

  // Entries up to a closing brace (Inner) or the end (top level).
  bool ReadEntries(std::vector<TVdfNode>& Nodes, int Depth) {
    for (;;) {
      const TToken Token = Next();
      // The end is right only outside all blocks, and a closing brace only inside one.
      if (Token == TToken::End)
        return Depth == 0;
      if (Token == TToken::Close)
        return Depth > 0;
      if (Token != TToken::Text)
        return false;
      TVdfNode Node;
      // Moved out now, because the Next below clears FWord.
      Node.Key = std::move(FWord);
      TToken After = Next();
      if (After == TToken::Text && IsCondition()) // a condition after the key
        After = Next();
      if (After == TToken::Open) {
        // Bounds the recursion, and so the stack: entries sit at depths 0 to 31, and a 32nd nested
        // block is refused.
        if (Depth + 1 >= VdfMaxDepth)
          return false;
        Node.Block = true;
        if (!ReadEntries(Node.Children, Depth + 1))
          return false;
      } else if (After == TToken::Text) {
        Node.Value = std::move(FWord);
      } else {
        return false;
      }
      Nodes.push_back(std::move(Node));
      SkipCondition();
    }
  }

private:
  // The quotes decide: a quoted "[x]" is an ordinary value. A bare word ends at a blank, so a
  // condition holding a space is not recognised.
  bool IsCondition() const {
    return !FQuoted && FWord.size() >= 2 && FWord.front() == '[' && FWord.back() == ']';
  }

  void SkipCondition() {
    const std::size_t Saved = FAt;
    if (Next() == TToken::Text && IsCondition())
      return;
    // Going back needs only FAt, as the next Next resets FWord and FQuoted. The token read too far
    // is usually the next key or a closing brace.
    FAt = Saved;
  }

  void SkipBlanks() {
    while (FAt < FText.size()) {
      const char C = FText[FAt];
      if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
        ++FAt;
      } else if (C == '/' && FAt + 1 < FText.size() && FText[FAt + 1] == '/') {
        // Stops at the newline, which the outer loop then skips as a blank.
        while (FAt < FText.size() && FText[FAt] != '\n')
          ++FAt;
      } else {
        break;
      }
    }
  }

  TToken Next() {
    SkipBlanks();
    FWord.clear();
    FQuoted = false;
    if (FAt >= FText.size())
      return TToken::End;
    const char C = FText[FAt];
    if (C == '{' || C == '}') {
      ++FAt;
      return C == '{' ? TToken::Open : TToken::Close;
    }
    if (C == '"') {
      FQuoted = true;
      for (++FAt; FAt < FText.size(); ++FAt) {
        char D = FText[FAt];
        if (D == '"') {
          ++FAt;
          return TToken::Text;
        }
        if (D == '\\' && FAt + 1 < FText.size()) {
          const char E = FText[++FAt];
          D = E == 'n' ? '\n' : E == 't' ? '\t' : E;
          if (E != 'n' && E != 't' && E != '\\' && E != '"')
            FWord += '\\';
        }
        FWord += D;
      }
      return TToken::Bad; // no closing quote
    }
    // The word has at least one character, since blanks, braces and quotes were dealt with above;
    // so each token moves FAt on. A // inside a bare word does not start a comment.
    while (FAt < FText.size()) {
      const char D = FText[FAt];
      if (D == ' ' || D == '\t' || D == '\r' || D == '\n' || D == '{' || D == '}' || D == '"')
        break;
      FWord += D;
      ++FAt;
    }
    return TToken::Text;
  }

  std::string_view FText;
  std::size_t FAt = 0;
  std::string FWord;
  bool FQuoted = false;
};

// Independent of the locale; bytes outside A to Z pass unchanged.
char LowerAscii(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

} // namespace

bool VdfSameKey(std::string_view A, std::string_view B) {
  if (A.size() != B.size())
    return false;
  for (std::size_t I = 0; I < A.size(); ++I)
    if (LowerAscii(A[I]) != LowerAscii(B[I]))
      return false;
  return true;
}

// The pointer leads into Children and holds only while that vector is left alone.
const TVdfNode* TVdfNode::Child(std::string_view Name) const {
  for (const TVdfNode& Node : Children)
    if (VdfSameKey(Node.Key, Name))
      return &Node;
  return nullptr;
}

std::optional<std::vector<TVdfNode>> VdfRead(std::string_view Text) {
  // Steam's own reader passes over a UTF-8 byte-order mark; some tools write one.
  if (Text.starts_with("\xEF\xBB\xBF"))
    Text.remove_prefix(3);
  std::vector<TVdfNode> Nodes;
  TVdfReader Reader(Text);
  // Empty text, or comments alone, is valid and gives an empty list, which differs from nothing.
  if (!Reader.ReadEntries(Nodes, 0))
    return std::nullopt;
  return Nodes;
}
