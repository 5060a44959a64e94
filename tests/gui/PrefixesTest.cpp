// The start-up and the folder panel through the real window in a home whose
// game sits in one launcher's prefix, WINEPREFIX unset.

#include "tests/gui/WindowFixture.h"
#include "tests/support/FakeHome.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace fs = std::filesystem;

namespace {

class PrefixWindowTest : public WindowTest {
public:
  TFakeHome Home;

  // Lays the Lutris game of the launcher files; gives its data folder.
  fs::path LayLutris() const {
    Home.PutLauncherFile("quelmar-2-1712345678.yml",
                         Home.Home() / ".config/lutris/games/quelmar-2-1712345678.yml");
    return TFakeHome::MakeGamePrefix(Home.Home() / "Games/quelmar-2");
  }
  fs::path LayBottle() const {
    const fs::path Bottle = Home.Home() / ".local/share/bottles/bottles/Quelmar-2";
    Home.PutLauncherFile("bottle.yml", Bottle / "bottle.yml");
    return TFakeHome::MakeGamePrefix(Bottle);
  }
  std::vector<std::string> DriveLabels() const {
    std::vector<std::string> Labels;
    auto* Combo = Find<QComboBox>("DriveComboBox1");
    for (int K = 0; K < Combo->count(); ++K)
      Labels.push_back(Combo->itemText(K).toStdString());
    return Labels;
  }
  // Chooses the drive labelled Label with the keyboard, as a user would.
  void ChooseDrive(const std::string& Label) {
    auto* Combo = Find<QComboBox>("DriveComboBox1");
    Combo->setFocus();
    QTest::keyClick(Combo, Qt::Key_Home);
    QApplication::processEvents();
    for (int K = 0; K < 40 && Combo->currentText().toStdString() != Label; ++K) {
      QTest::keyClick(Combo, Qt::Key_Down);
      QApplication::processEvents();
    }
    ASSERT_EQ(Combo->currentText().toStdString(), Label);
  }
  std::vector<std::string> FolderRows() const {
    std::vector<std::string> Rows;
    auto* List = Find<QListWidget>("DirectoryListBox1");
    for (int K = 0; K < List->count(); ++K)
      Rows.push_back(List->item(K)->text().toStdString());
    return Rows;
  }
};

bool Holds(const std::vector<std::string>& Texts, const std::string& Text) {
  return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
}

} // namespace

TEST_F(PrefixWindowTest, AGameInOnlyALauncherPrefixIsFoundInstalledAndRestored) {
  const struct {
    const char* What;
    std::function<fs::path(PrefixWindowTest&)> Lay;
  } Cases[] = {
      {"Lutris", [](PrefixWindowTest& T) { return T.LayLutris(); }},
      {"Bottles", [](PrefixWindowTest& T) { return T.LayBottle(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(Home.Home());
    fs::create_directories(Home.Home());
    HostUsePrefix("");
    const fs::path Data = Case.Lay(*this);
    GamePrefix::PutFiles(Data, GamePrefix::EnglishSizes);
    Start();
    Show();
    EXPECT_EQ(Text("Label1"), "C:\\Hry\\Quelmar 2");
    EXPECT_EQ(Text("Label6"), "Inst:EN");
    ASSERT_TRUE(Find("Button2")->isEnabled());

    Find<QPushButton>("Button2")->click();
    EXPECT_EQ(Text("Label5"), "CS instalována");
    EXPECT_EQ(Text("Label6"), "Inst:CS");
    for (std::size_t K = 0; K < GamePrefix::Names.size(); ++K) {
      EXPECT_EQ(fs::file_size(Data / GamePrefix::Names[K]), GamePrefix::CzechSizes[K]);
      EXPECT_EQ(fs::file_size(Data / "Orig_en" / GamePrefix::Names[K]),
                GamePrefix::EnglishSizes[K]);
    }
    ASSERT_TRUE(Find("Button6")->isEnabled());
    Find<QPushButton>("Button6")->click();
    EXPECT_EQ(Text("Label6"), "Inst:EN");
    for (std::size_t K = 0; K < GamePrefix::Names.size(); ++K)
      EXPECT_EQ(fs::file_size(Data / GamePrefix::Names[K]), GamePrefix::EnglishSizes[K]);
    EXPECT_TRUE(Errors.empty());
  }
}

TEST_F(PrefixWindowTest, ThePanelOffersTheDrivesOfEveryPrefixFound) {
  LayLutris();
  GamePrefix::PutFiles(LayBottle(), GamePrefix::EnglishSizes);
  const fs::path Steam = Home.Home() / ".local/share/Steam/steamapps/compatdata/3365930464/pfx";
  TFakeHome::MakePrefix(Steam);
  fs::create_directories(Steam / "drive_c/Games");
  TFakeHome::MakePrefix(Home.Home() / ".wine");
  Start();
  Show();
  Find<QPushButton>("Button3")->click();
  QApplication::processEvents();
  const std::vector<std::string> Labels = DriveLabels();
  // The game's prefix is the one in use, its C: as the game names it.
  for (const char* Label :
       {"C: (Bottles: Quelmar 2)", "C: (Lutris: quelmar-2)", "C: (Steam 3365930464)", "C: (Wine)"})
    EXPECT_TRUE(Holds(Labels, Label)) << Label;
  EXPECT_TRUE(Holds(Labels, "~ " + Home.Home().string()));

  // Another prefix's C: is its drive link, followed once entered.
  ChooseDrive("C: (Steam 3365930464)");
  const std::string SteamC = (Steam / "dosdevices/c:").string();
  EXPECT_EQ(Form->DirectoryListBox1->Directory(), SteamC);
  EXPECT_TRUE(Holds(FolderRows(), "Games"));
  // A label too wide for the box is there whole in its tip, with where it leads.
  EXPECT_EQ(Find<QComboBox>("DriveComboBox1")->toolTip().toStdString(),
            "C: (Steam 3365930464)\n" + SteamC);
  // Launchers keep their prefixes in hidden folders: the panel shows them.
  ChooseDrive("~ " + Home.Home().string());
  EXPECT_TRUE(Holds(FolderRows(), ".local"));
  EXPECT_TRUE(Holds(FolderRows(), ".wine"));
  EXPECT_TRUE(Errors.empty());
}
