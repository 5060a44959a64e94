// What a screen reader learns of the window, through Qt's accessibility
// interfaces as its bridge reads them.

#include "gui/qt/QtErrorBox.h"
#include "gui/qt/QtUiPump.h"
#include "tests/gui/WindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>

namespace {

QAccessibleInterface* Face(QObject* Object) {
  QAccessibleInterface* Found = QAccessible::queryAccessibleInterface(Object);
  EXPECT_NE(Found, nullptr) << Object->objectName().toStdString();
  return Found;
}

std::string NameOf(QObject* Object) {
  QAccessibleInterface* Found = Face(Object);
  return Found ? Found->text(QAccessible::Name).toStdString() : std::string();
}

} // namespace

TEST_F(WindowTest, TheWindowIsAFrameNamedByItsCaption) {
  StartOnEnglish();
  Show();
  QAccessibleInterface* Window = Face(this->Window.get());
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->role(), QAccessible::Window);
  EXPECT_EQ(Window->text(QAccessible::Name).toStdString(), "Quelmar 2 : Vestorina  DVD_EN ver.1.0");
  // Its controls are still found inside it.
  EXPECT_GT(Window->childCount(), 0);
  EXPECT_GE(Window->indexOfChild(Face(Find("Button2"))), 0);
}

TEST_F(WindowTest, TheColumnsAndThePanelsListsAreNamedAfterWhatTheyShow) {
  StartOnEnglish();
  Show();
  // The memos are named from the headings above them: Label2 over the
  // file names, Label3's two words over the two size columns.
  const std::pair<const char*, const char*> Columns[] = {
      {"Memo1", "Soubory"}, {"Memo2", "Velikost cs"}, {"Memo3", "Velikost en/orig"}};
  for (const auto& [Name, Spoken] : Columns)
    EXPECT_EQ(NameOf(Find(Name)), Spoken) << Name;
  EXPECT_EQ(Text("Label2").rfind("Soubory", 0), 0u);
  for (const char* Word : {"Velikost", "cs", "en/orig"})
    EXPECT_NE(Text("Label3").find(Word), std::string::npos) << Word;

  Find<QPushButton>("Button3")->click();
  const std::pair<const char*, const char*> Lists[] = {{"DirectoryListBox1", "Složky"},
                                                       {"FileListBox1", "Programy (*.exe)"}};
  for (const auto& [Name, Spoken] : Lists) {
    EXPECT_EQ(NameOf(Find(Name)), Spoken) << Name;
    EXPECT_EQ(Face(Find(Name))->role(), QAccessible::List) << Name;
  }
  // A control with a caption of its own is named by it.
  EXPECT_EQ(NameOf(Find("Button4")), "Test cesty");
}

TEST_F(WindowTest, ADisabledButtonIsNotOfferedToFocus) {
  StartOnEnglish();
  Show();
  const auto Focusable = [&](const char* Name) { return Face(Find(Name))->state().focusable; };
  // English files, no backup: Install offered, Restore not.
  EXPECT_TRUE(Focusable("Button2"));
  EXPECT_FALSE(Focusable("Button6"));
  EXPECT_TRUE(Face(Find("Button6"))->state().disabled);
  EXPECT_EQ(Face(Find("Button6"))->role(), QAccessible::Button);
  Find<QPushButton>("Button2")->click();
  ASSERT_EQ(Text("Label6"), "Inst:CS");
  EXPECT_FALSE(Focusable("Button2"));
  EXPECT_TRUE(Focusable("Button6"));
  Find<QPushButton>("Button3")->click();
  // OK waits for a test of the folder.
  EXPECT_FALSE(Focusable("Button5"));
  EXPECT_TRUE(Focusable("Button4"));
}

// A screen reader presses a button through its action, and only an enabled one.
TEST_F(WindowTest, AButtonIsPressedThroughItsAccessibleAction) {
  StartOnEnglish();
  Show();
  const QString Press = QAccessibleActionInterface::pressAction();
  QAccessibleActionInterface* Restore = Face(Find("Button6"))->actionInterface();
  ASSERT_NE(Restore, nullptr);
  Restore->doAction(Press);
  EXPECT_EQ(Text("Label6"), "Inst:EN");
  QAccessibleActionInterface* Browse = Face(Find("Button3"))->actionInterface();
  ASSERT_NE(Browse, nullptr);
  ASSERT_TRUE(Browse->actionNames().contains(Press));
  Browse->doAction(Press);
  EXPECT_TRUE(Find("GroupBox1")->isVisible());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(WindowTest, TheErrorBoxIsAnAlertThatSaysItsText) {
  StartOnEnglish();
  Show();
  InstallQtErrorBox(Window.get());
  InstallQtUiPump();
  Host.FailKind(THostCall::CreateNew);
  TBoxWatcher Watcher;
  Find<QPushButton>("Button2")->click();
  ASSERT_EQ(Watcher.Shown, 1);
  EXPECT_EQ(Watcher.Role, QAccessible::AlertMessage);
  EXPECT_EQ(Watcher.Description, Watcher.Text);
  // The whole text, down to the file it names.
  EXPECT_NE(Watcher.Description.find(Prefix.Shown("\\data\\game\\Qm2.dei")), std::string::npos)
      << Watcher.Description;
}
