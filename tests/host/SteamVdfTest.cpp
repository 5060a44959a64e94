// Steam's text key-value reader, on the forms Steam writes and on broken ones.

#include "host/prefixes/SteamVdf.h"

#include <gtest/gtest.h>

namespace {

// The entries as "key=value" and "key{...}", to compare whole trees at once.
std::string Flat(const std::vector<TVdfNode>& Nodes) {
  std::string Text;
  for (const TVdfNode& Node : Nodes)
    Text +=
        Node.Block ? Node.Key + "{" + Flat(Node.Children) + "}" : Node.Key + "=" + Node.Value + ";";
  return Text;
}

// Blocks N deep, each closed.
std::string Nested(int N) {
  std::string Text;
  for (int K = 0; K < N; ++K)
    Text += "a {";
  return Text + std::string(static_cast<std::size_t>(N), '}');
}

} // namespace

TEST(SteamVdf, ReadsTheFormsSteamWrites) {
  struct TCase {
    const char* What;
    std::string Text;
    std::string Tree;
  };
  const TCase Cases[] = {
      {"tabs and new lines", "\"a\"\n{\n\t\"path\"\t\t\"/x y\"\n\t\"b\"\n\t{\n\t}\n}\n",
       "a{path=/x y;b{}}"},
      {"all on one line, bare words", "a { path /x b{} }", "a{path=/x;b{}}"},
      {"escapes", R"("k" "C:\\Games\\\"Q\"\n\t\z")", "k=C:\\Games\\\"Q\"\n\t\\z;"},
      {"comments", "// header\n\"a\" // after a key\n{ \"b\" \"c\" // after a value\n}", "a{b=c;}"},
      {"conditions after a key and after a value",
       "\"a\" [$LINUX] { \"b\" \"c\" [$WIN32] \"d\" \"e\" }", "a{b=c;d=e;}"},
      {"several top-level entries, CR LF", "\"a\" \"1\"\r\n\"b\" \"2\"\r\n", "a=1;b=2;"},
      {"nothing at all", "", ""},
      {"empty strings", "\"\" \"\"", "=;"},
      {"brackets in a quoted value, or in a bare one left open", "\"a\" \"[x]\" b [y",
       "a=[x];b=[y;"},
      {"bare words ended by a tab, a CR or a quote", "a\tb\rc\"d\"", "a=b;c=d;"},
      {"a UTF-8 byte-order mark before the first key", "\xEF\xBB\xBF\"a\" { \"b\" \"c\" }",
       "a{b=c;}"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const auto Nodes = VdfRead(Case.Text);
    ASSERT_TRUE(Nodes);
    EXPECT_EQ(Flat(*Nodes), Case.Tree);
  }
}

TEST(SteamVdf, RefusesWhatIsNotSuchAFile) {
  ASSERT_TRUE(VdfRead(Nested(VdfMaxDepth - 1)));
  const std::string Deep = Nested(VdfMaxDepth);
  const std::string Cases[] = {
      "\"a\" { \"b\" \"c\"", // no closing brace
      "\"a\" \"b",           // no closing quote
      "}",                   // closing what never opened
      "\"a\" { } }",         // one brace too many
      "\"a\"",               // a key without a value
      "{ \"a\" \"b\" }",     // a block without a key
      "\"a\" { \"b\" }",     // a key without a value inside a block
      Deep,                  // deeper than any Steam file
  };
  for (const std::string& Text : Cases) {
    SCOPED_TRACE(Text.substr(0, 40));
    EXPECT_FALSE(VdfRead(Text));
  }
}

TEST(SteamVdf, ChildrenAreFoundIgnoringCase) {
  const auto Nodes = VdfRead("\"LibraryFolders\" { \"Path\" \"/a\" \"path\" \"/b\" }");
  ASSERT_TRUE(Nodes);
  ASSERT_EQ(Nodes->size(), 1u);
  EXPECT_TRUE(VdfSameKey(Nodes->front().Key, "libraryfolders"));
  const TVdfNode* Path = Nodes->front().Child("PATH");
  ASSERT_NE(Path, nullptr);
  EXPECT_EQ(Path->Value, "/a");
  EXPECT_EQ(Nodes->front().Child("label"), nullptr);
  EXPECT_EQ(Nodes->front().Child("pat"), nullptr);
  EXPECT_EQ(Nodes->front().Child("paths"), nullptr);
}
