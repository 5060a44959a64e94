#include "tests/installer/InstallerFixture.h"

namespace fs = std::filesystem;

namespace {

class FolderPanelTest : public InstallerTest {
protected:
  // No key: the user has to find the game; Chosen holds an English game.
  TForm1& StartWithoutKey() {
    GamePrefix::PutFiles(Chosen() / "data" / "game", GamePrefix::EnglishSizes);
    TForm1& F = Start();
    Choose(Chosen());
    return F;
  }
  fs::path Chosen() const { return Prefix.Root() / "Games" / "Q2"; }
  void Choose(const fs::path& Folder) { Run([&] { Form->ShowFolder(Folder.string()); }); }
};

} // namespace

TEST_F(FolderPanelTest, TheButtonShowsAndHidesThePanelDockedToTheWindow) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  EXPECT_TRUE(F.GroupBox1->Visible());
  EXPECT_EQ(F.GroupBox1->Align(), TAlign::alClient);
  EXPECT_EQ(F.GroupBox1->Left(), 0);
  EXPECT_EQ(F.GroupBox1->Width(), 470);
  EXPECT_EQ(F.GroupBox1->Height(), 256);
  // While the panel covers it, the button is still the window's.
  F.Button3Click(F.Button3);
  EXPECT_FALSE(F.GroupBox1->Visible());
}

TEST_F(FolderPanelTest, TestingAGoodFolderThenAWrongOne) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  Click(F.Button4);
  EXPECT_EQ(F.Label8->Caption(), "...prověřeno OK");
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
  EXPECT_TRUE(F.Button5->Enabled());
  // The test leaves the installer's folders alone.
  EXPECT_EQ(F.State.GameDataPath, "\\data\\game\\");

  Choose(Prefix.Root());
  Click(F.Button4);
  EXPECT_EQ(F.Label8->Caption(), "...chybné soubory");
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
  EXPECT_TRUE(F.Button5->Enabled());
  Click(F.Button5); // accepts the wrong folder
  EXPECT_EQ(F.Label1->Caption(), Prefix.Root().string());
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.GroupBox1->Visible());
}

TEST_F(FolderPanelTest, OkAfterAGoodTestTakesTheFolder) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  EXPECT_FALSE(F.Button5->Enabled());
  Click(F.Button4);
  Click(F.Button5);
  EXPECT_EQ(F.Label1->Caption(), Chosen().string());
  EXPECT_EQ(F.State.GameDataPath, Chosen().string() + "\\data\\game\\");
  EXPECT_EQ(F.State.BackupPath, Chosen().string() + "\\data\\game\\Orig_EN\\");
  EXPECT_FALSE(F.GroupBox1->Visible());
  EXPECT_TRUE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}

TEST_F(FolderPanelTest, BackWithoutATestKeepsTheFoldersAndChecksThemAgain) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  F.Button2->SetEnabled(true);
  Click(F.Button7);
  EXPECT_FALSE(F.GroupBox1->Visible());
  EXPECT_EQ(F.State.GameDataPath, "\\data\\game\\");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_EQ(F.Label8->Caption(), "");
}

TEST_F(FolderPanelTest, OrigENAndOrigenNameOneFolder) {
  TForm1& F = StartWithoutKey();
  Click(F.Button3);
  Click(F.Button4);
  Click(F.Button5);
  Click(F.Button2);
  EXPECT_EQ(F.Label5->Caption(), "CS instalována");
  const fs::path Data = Chosen() / "data" / "game";
  // Made as the panel spells it; found as the start-up spells it.
  EXPECT_TRUE(fs::is_directory(Data / "Orig_EN"));
  EXPECT_TRUE(F.CheckFolder(Data.string() + "/Orig_en/", 1));
  Click(F.Button6);
  EXPECT_EQ(F.Label6->Caption(), "Inst:EN");
  EXPECT_EQ(fs::file_size(Data / "Qm2.dem"), GamePrefix::EnglishSizes[1]);
}
