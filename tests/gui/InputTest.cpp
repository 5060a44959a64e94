// The user's side of the window: keys, clicks, the error box, and the models
// changing what the widgets show.

#include "gui/qt/QtErrorBox.h"
#include "gui/qt/QtUiPump.h"
#include "tests/gui/WindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A null widget is a legal argument: with nothing focused the result is "(none)", so a comparison
// fails with a readable name instead of crashing.
std::string NameOf(const QWidget* Widget) {
  return Widget ? Widget->objectName().toStdString() : "(none)";
}

// Where the focus goes on each of Count presses of Tab (Shift+Tab backwards).
std::vector<std::string> TabWalk(int Count, bool Backwards = false) {
  // Names are recorded after the key press, so the starting widget is not in the list. From
  // Button2, four presses give Button3, CheckBox1, Button2, Button3.
  std::vector<std::string> Visited;
  for (int K = 0; K < Count; ++K) {
    // The focus is read again for each press, because the key must go to the widget the last press
    // moved to. If the focus is lost, the walk ends early and the list is shorter than Count,
    // which fails a comparison with the expected names.
    QWidget* Focus = QApplication::focusWidget();
    if (!Focus)
      break;
    QTest::keyClick(Focus, Qt::Key_Tab, Backwards ? Qt::ShiftModifier : Qt::NoModifier);
    Visited.push_back(NameOf(QApplication::focusWidget()));
  }
  return Visited;
}

// A user's double-click on a row: the first click of it presses the row.
void DoubleClick(QListWidget* List, int Row) {
  // Row must be a row of the list: RowNamed's -1 for a missing name has no item to click. The
  // rectangle is in the viewport's coordinates, so the clicks go to the viewport and not to the
  // list itself.
  const QPoint At = List->visualItemRect(List->item(Row)).center();
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, At);
  QTest::mouseDClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, At);
  // Opening waits for the list's own handling to end.
  QApplication::processEvents();
}

// The text must match the whole name, and the first match wins. A missing name gives -1, which
// callers have to rule out before they use the row.
int RowNamed(const QListWidget* List, const char* Name) {
  for (int Row = 0; Row < List->count(); ++Row)
    if (List->item(Row)->text() == QString::fromUtf8(Name))
      return Row;
  return -1;
}

// Toggle is a screen reader's toggle action on a check box, through the
// accessibility interface that AT-SPI's doAction reaches.
enum class TInput { Mouse, Space, Enter, Toggle };

// The tests run the same steps once per kind of input, so each branch has to end in the same
// effect on a button or check box. The result is void because the ASSERT macros below need it. A
// failure there leaves Press but not the test that called it.
void Press(QWidget* Widget, TInput Input) {
  switch (Input) {
  case TInput::Mouse:
    // The click lands near the left edge, not in the middle: a check box answers on its box and
    // its text, and the middle of a wide one can lie past both.
    QTest::mouseClick(Widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, Widget->height() / 2));
    return;
  case TInput::Space:
    // The key is sent to the widget itself. Focus is set first so that the widget is in the state
    // a user typing there would have put it in.
    Widget->setFocus();
    QTest::keyClick(Widget, Qt::Key_Space);
    return;
  case TInput::Enter:
    Widget->setFocus();
    QTest::keyClick(Widget, Qt::Key_Return);
    return;
  case TInput::Toggle:
    QAccessibleInterface* Face = QAccessible::queryAccessibleInterface(Widget);
    ASSERT_TRUE(Face && Face->actionInterface());
    const QString Toggle = QAccessibleActionInterface::toggleAction();
    // The action must be listed before it is run, so that a missing one fails here and not later
    // as a tick that did not change.
    ASSERT_TRUE(Face->actionInterface()->actionNames().contains(Toggle));
    Face->actionInterface()->doAction(Toggle);
    return;
  }
}

// Counts the mouse releases that reach a widget.
class TReleaseCounter : public QObject {
public:
  int Count = 0;

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    // The comparison adds 1 for a release and 0 for other events.
    Count += Event->type() == QEvent::MouseButtonRelease;
    // False lets the event go on to the widget, so counting does not change what the click does.
    return false;
  }
};

// A click waiting in the queue, as the window system delivers it.
void PostClick(QWidget* Widget) {
  // The same spot that Press clicks, for the same reason.
  const QPointF At(6, Widget->height() / 2.0);
  const QPointF Global = Widget->mapToGlobal(At);
  // The event queue owns each posted event and deletes it, hence the bare new. The held buttons
  // are those after the event: the left one after a press, none after a release. Both events stay
  // queued until something processes events.
  for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        Widget, new QMouseEvent(Type, At, Global, Qt::LeftButton,
                                Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
}

} // namespace

TEST_F(WindowTest, TabVisitsWhatIsShownAndEnabledInTabOrder) {
  StartOnEnglish();
  Show();
  // Qt reports no focus widget while the window is inactive, so every focus check below rests on
  // this.
  ASSERT_TRUE(Window->isActiveWindow());
  // The first control in tab order that takes the focus has it at start.
  EXPECT_EQ(NameOf(QApplication::focusWidget()), "Button2");
  // The ring has three stops, so the fourth press shows that it closes: after Button2 comes
  // Button3 again.
  EXPECT_EQ(TabWalk(4), (std::vector<std::string>{"Button3", "CheckBox1", "Button2", "Button3"}));

  // While the panel is shown only its controls take part; the focus moves
  // into it from the covered button that opened it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // Space was sent to Button3, where the walk of four ended, and that is the button that opens the
  // panel.
  ASSERT_FALSE(Find("GroupBox1")->isHidden());
  EXPECT_EQ(NameOf(QApplication::focusWidget()), "DirectoryListBox1");
  // Five stops, and the sixth press repeats the first. Button5 is disabled at this point and is
  // passed over between Button4 and Button7.
  EXPECT_EQ(TabWalk(6),
            (std::vector<std::string>{"DriveComboBox1", "Button4", "Button7", "FileListBox1",
                                      "DirectoryListBox1", "DriveComboBox1"}));
  // The last walk ended on DriveComboBox1, so going backwards starts with DirectoryListBox1 and
  // ends on Button7, where the next walk begins.
  EXPECT_EQ(TabWalk(3, true),
            (std::vector<std::string>{"DirectoryListBox1", "FileListBox1", "Button7"}));

  // Once OK is enabled, it is visited too; labels and memos never are.
  Form->Button5->SetEnabled(true);
  // Backwards from Button7, the newly enabled Button5 now comes before Button4.
  EXPECT_EQ(TabWalk(2, true), (std::vector<std::string>{"Button5", "Button4"}));

  // Closed, the panel gives the focus back to the window's own controls.
  EXPECT_EQ(TabWalk(2), (std::vector<std::string>{"Button5", "Button7"}));
  // The two presses before brought the focus to Button7, so this Space presses it and closes the
  // panel. A change to the walks above would send the key to another control.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_TRUE(Find("GroupBox1")->isHidden());
  // The focus goes to the first control in tab order, not back to Button3, which opened the panel.
  EXPECT_EQ(NameOf(QApplication::focusWidget()), "Button2");
  EXPECT_EQ(TabWalk(3), (std::vector<std::string>{"Button3", "CheckBox1", "Button2"}));
  for (auto* Label : Window->findChildren<QLabel*>())
    EXPECT_EQ(Label->focusPolicy(), Qt::NoFocus) << NameOf(Label);
}

// The focus starts on Install, which the panel then covers, so the test catches a focus left
// behind on a hidden control as well as input sent there on purpose.
TEST_F(WindowTest, WhatThePanelCoversTakesNoFocusAndNoInput) {
  StartOnEnglish();
  Show();
  ASSERT_EQ(NameOf(QApplication::focusWidget()), "Button2");
  // Shown by a click on Button3 while Install has the focus.
  Press(Find("Button3"), TInput::Mouse);
  QWidget* Panel = Find("GroupBox1");
  ASSERT_FALSE(Panel->isHidden());
  const char* Covered[] = {"Label1",  "Label2",  "Label3",  "Label4",   "Label5",
                           "Label6",  "Label7",  "Memo1",   "Memo2",    "Memo3",
                           "Button2", "Button3", "Button6", "CheckBox1"};
  for (const char* Name : Covered)
    EXPECT_FALSE(Find(Name)->isVisible()) << Name;
  EXPECT_TRUE(Panel->isAncestorOf(QApplication::focusWidget()))
      << NameOf(QApplication::focusWidget());
  // The panel has five stops while OK is disabled, so ten presses go round it twice in each
  // direction.
  for (const bool Backwards : {false, true})
    for (const std::string& Name : TabWalk(10, Backwards))
      EXPECT_TRUE(Panel->isAncestorOf(Find(Name.c_str()))) << Name;

  // Nothing reaches a covered control: not the focus, not keys sent to it,
  // not a click or an assistive tool's action on it.
  const struct {
    const char* What;
    // The fixture is passed in as an argument, so the lambdas in the table need no capture.
    std::function<void(WindowTest&)> Try;
  } Tries[] = {
      {"focus on Install", [](WindowTest& T) { T.Find("Button2")->setFocus(); }},
      {"space on Install",
       [](WindowTest& T) { QTest::keyClick(T.Find("Button2"), Qt::Key_Space); }},
      {"Enter on Install",
       [](WindowTest& T) { QTest::keyClick(T.Find("Button2"), Qt::Key_Return); }},
      {"click on Install", [](WindowTest& T) { T.Find<QPushButton>("Button2")->click(); }},
      {"space on the find button",
       [](WindowTest& T) { QTest::keyClick(T.Find("Button3"), Qt::Key_Space); }},
      {"space on the check box",
       [](WindowTest& T) { QTest::keyClick(T.Find("CheckBox1"), Qt::Key_Space); }},
      {"toggle of the check box",
       [](WindowTest& T) { Press(T.Find("CheckBox1"), TInput::Toggle); }},
  };
  // The attempts run one after another on the same window, and the state is checked after each, so
  // the message names the attempt that got through.
  for (const auto& Try : Tries) {
    Try.Try(*this);
    EXPECT_TRUE(Panel->isAncestorOf(QApplication::focusWidget())) << Try.What;
    EXPECT_FALSE(Panel->isHidden()) << Try.What;
    EXPECT_EQ(Text("Label6"), "Inst:EN") << Try.What;
    // Model and widget are checked apart, since a flip that reached one of them would leave the
    // other as it was.
    EXPECT_TRUE(Form->CheckBox1->Checked()) << Try.What;
    EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked()) << Try.What;
  }
  // An install would have created the backup folder, so its absence shows that none of the
  // attempts on Button2 ran one.
  EXPECT_FALSE(fs::exists(Prefix.Backup()));
  EXPECT_TRUE(Errors.empty());

  // Closed, the panel gives the window's controls back as they were.
  Press(Find("Button7"), TInput::Mouse);
  for (const char* Name : Covered)
    EXPECT_TRUE(Find(Name)->isVisible()) << Name;
}

TEST_F(WindowTest, AButtonRunsItsHandlerByMouseSpaceOrEnter) {
  for (const TInput Input : {TInput::Mouse, TInput::Space, TInput::Enter}) {
    // The trace shows the position in TInput: 0 for the mouse, 1 for Space, 2 for Enter.
    SCOPED_TRACE(static_cast<int>(Input));
    StartOnEnglish();
    Show();
    Press(Find("Button3"), Input);
    auto* Panel = Find("GroupBox1");
    EXPECT_TRUE(Form->GroupBox1->Visible());
    EXPECT_FALSE(Panel->isHidden());
    EXPECT_EQ(Panel->geometry(), QRect(0, 0, 470, 256));
    // Shown, the panel covers the window's own controls.
    EXPECT_TRUE(Panel->isAncestorOf(Window->childAt(20, 20)) || Window->childAt(20, 20) == Panel);
    Press(Find("Button7"), Input);
    EXPECT_TRUE(Find("GroupBox1")->isHidden());
    // The point (20, 20) lies on Label1 in the bare window, so it shows whether the panel is
    // really off the top again.
    EXPECT_EQ(Window->childAt(20, 20), Find("Label1"));
  }
}

// The files are set up as after an install, Czech in the game folder and English in the backup.
// Restore is therefore enabled by the start-up, and what refuses the presses below is the
// disabling done here.
TEST_F(WindowTest, HiddenAndDisabledButtonsDoNothing) {
  Prefix.RegisterGame();
  Prefix.PutFiles(Prefix.Data(), GamePrefix::CzechSizes);
  Prefix.PutFiles(Prefix.Backup(), GamePrefix::EnglishSizes);
  Start();
  Show();
  ASSERT_TRUE(Find("Button6")->isEnabled());
  // Disabled through the model, not the widget, because the model is what has to refuse a click
  // signal that is emitted directly.
  Form->Button6->SetEnabled(false);
  const std::vector<std::string> Memo1 = Lines("Memo1");
  const struct {
    const char* Name;
    std::function<void(QPushButton*)> Press;
  } Cases[] = {
      // Button1 and Button8 would empty Memo1, Button6 would restore.
      {"Button1", [](QPushButton* B) { B->click(); }},
      {"Button8", [](QPushButton* B) { B->click(); }},
      {"Button6", [](QPushButton* B) { QTest::mouseClick(B, Qt::LeftButton); }},
      {"Button6", [](QPushButton* B) { B->click(); }},
      // Even a click the widget would pass on is refused by the model.
      {"Button6", [](QPushButton* B) { emit B->clicked(); }},
  };
  for (const auto& Case : Cases) {
    Case.Press(Find<QPushButton>(Case.Name));
    EXPECT_EQ(Lines("Memo1"), Memo1) << Case.Name;
  }
  // A restore moves the files out of the backup, so finding them all there shows that none ran.
  for (const char* Name : GamePrefix::Names)
    EXPECT_TRUE(fs::exists(Prefix.Backup() / Name)) << Name;
  EXPECT_TRUE(Errors.empty());
}

TEST_F(WindowTest, TheCheckBoxAndItsModelFlipTogether) {
  StartOnEnglish();
  Show();
  auto* Box = Find<QCheckBox>("CheckBox1");
  // Each kind of input goes off and then on, so every pair starts and ends ticked and the next one
  // can rely on it.
  const struct {
    TInput Input;
    bool Ticked;
    const char* Label4;
  } Steps[] = {
      {TInput::Mouse, false, "bez diakritiky"},  {TInput::Mouse, true, "s úpravou diakritiky"},
      {TInput::Space, false, "bez diakritiky"},  {TInput::Space, true, "s úpravou diakritiky"},
      {TInput::Toggle, false, "bez diakritiky"}, {TInput::Toggle, true, "s úpravou diakritiky"},
  };
  for (const auto& Step : Steps) {
    Press(Box, Step.Input);
    // Four places hold the choice: the model's tick, the widget's tick, the form's State and the
    // caption of Label4. A handler that did not run would leave the last two behind.
    EXPECT_EQ(Form->CheckBox1->Checked(), Step.Ticked);
    EXPECT_EQ(Box->isChecked(), Step.Ticked);
    EXPECT_EQ(Form->State.KeepDiacritics, Step.Ticked);
    EXPECT_EQ(Text("Label4"), Step.Label4);
    // The mask removes the vertical part of the alignment, which would otherwise make the
    // comparison fail.
    EXPECT_EQ(Find<QLabel>("Label4")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }

  // While another handler runs the change is refused, and the widget's own
  // flip is undone.
  for (const TInput Input : {TInput::Mouse, TInput::Toggle}) {
    // The outer Dispatch plays the handler that is already running, so the press reaches the
    // application while it is busy.
    Application().Dispatch([&] { Press(Box, Input); });
    EXPECT_TRUE(Form->CheckBox1->Checked());
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(Text("Label4"), "s úpravou diakritiky");
  }
}

TEST_F(WindowTest, InstallWritesTheModeThatAScreenReaderToggled) {
  // Letters that every stored file holds and that the plain mode drops: á é í.
  const auto HoldsAccents = [](const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    // Reads the file to its end as raw bytes; the empty braces are the end iterator.
    const std::string Bytes{std::istreambuf_iterator<char>(In), {}};
    // An empty file holds no accents and would pass for plain text, so it has to fail here.
    EXPECT_FALSE(Bytes.empty()) << File;
    // The letters are searched as single bytes of the Windows-1250 code page, not as UTF-8.
    return Bytes.find_first_of("\xE1\xE9\xED") != std::string::npos;
  };
  StartOnEnglish();
  Show();
  auto* Box = Find<QCheckBox>("CheckBox1");
  // The box starts ticked, so the first toggle turns it off and the second turns it on again. The
  // order of the two values follows from that.
  for (const bool Ticked : {false, true}) {
    SCOPED_TRACE(Ticked);
    Press(Box, TInput::Toggle);
    ASSERT_EQ(Box->isChecked(), Ticked);
    Press(Find("Button2"), TInput::Mouse);
    ASSERT_EQ(Text("Label6"), "Inst:CS");
    for (const char* Name : GamePrefix::Names)
      EXPECT_EQ(HoldsAccents(Prefix.Data() / Name), Ticked) << Name;
    // Restoring brings the English files back, without which Install would be disabled in the
    // second round.
    Press(Find("Button6"), TInput::Mouse);
    ASSERT_EQ(Text("Label6"), "Inst:EN");
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(WindowTest, InputThatArrivesDuringAnInstallIsDropped) {
  StartOnEnglish();
  Show();
  InstallQtUiPump();
  TReleaseCounter Reached;
  // The filter sits on Button3 alone, so the click posted to CheckBox1 does not add to the count.
  Find("Button3")->installEventFilter(&Reached);
  PostClick(Find("Button3"));
  PostClick(Find("CheckBox1"));
  // The click runs the install directly, with the posted events still in the queue. They can then
  // be delivered while the handler is busy, which is the case under test. A count of one release
  // proves that the click on Button3 did arrive and was not just left waiting.
  Find<QPushButton>("Button2")->click();
  // The install let the queued clicks through while it repainted, and
  // refused to run their handlers.
  EXPECT_EQ(Reached.Count, 1);
  EXPECT_TRUE(Find("GroupBox1")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>("CheckBox1")->isChecked());
  EXPECT_TRUE(Form->CheckBox1->Checked());
  EXPECT_EQ(Text("Label5"), "CS instalována");
  EXPECT_EQ(Text("Label6"), "Inst:CS");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(WindowTest, TheErrorBoxHasAStopIconOneButtonAndTheTitle) {
  // The path contains <x>, which text shown as HTML would swallow as a tag. The plain format
  // checked below keeps it readable.
  const auto Box = MakeErrorBox("Cannot create file C:\\<x>\\Ftemp.txt.", "Quelmar2cz");
  EXPECT_EQ(Box->icon(), QMessageBox::Critical);
  EXPECT_EQ(Box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(Box->windowTitle().toStdString(), "Quelmar2cz");
  EXPECT_EQ(Box->text().toStdString(), "Cannot create file C:\\<x>\\Ftemp.txt.");
  EXPECT_EQ(Box->textFormat(), Qt::PlainText);
}

TEST_F(WindowTest, AnErrorEndsInTheBoxWithItsFullStop) {
  Build();
  Show();
  InstallQtErrorBox(Window.get());
  Application().Title = "Quelmar2cz";
  // Two messages gain a full stop, and the one that ends in an apostrophe is shown unchanged.
  const std::pair<const char*, const char*> Cases[] = {
      {"Cannot create file C:\\x\\Ftemp.txt", "Cannot create file C:\\x\\Ftemp.txt."},
      {"Invalid data type for 'Path'", "Invalid data type for 'Path'"},
      {"Stream write error", "Stream write error."},
  };
  for (const auto& [Message, Shown] : Cases) {
    // A new watcher for each case, so Shown counts the box of that case alone. It has to exist
    // before the throw, because the box opens and closes inside Dispatch.
    TBoxWatcher Watcher;
    Application().Dispatch([Message = Message] { throw std::runtime_error(Message); });
    EXPECT_EQ(Watcher.Shown, 1) << Message;
    EXPECT_EQ(Watcher.Text, Shown);
    EXPECT_EQ(Watcher.Title, "Quelmar2cz");
    EXPECT_EQ(Watcher.Icon, QMessageBox::Critical);
  }
  // The title belongs to the application, not to the form, so it is emptied again here for the
  // tests that follow.
  Application().Title.clear();
}

TEST_F(WindowTest, AHandlerReachedByAClickShowsItsErrorInTheBox) {
  StartOnEnglish();
  Show();
  InstallQtErrorBox(Window.get());
  InstallQtUiPump();
  // The game folder takes no new file.
  Host.FailKind(THostCall::CreateNew);
  TBoxWatcher Watcher;
  QTest::mouseClick(Find("Button2"), Qt::LeftButton);
  EXPECT_EQ(Watcher.Shown, 1);
  // The box shows the outcome's own text after ErrorBoxText has given it its final form, so the
  // two cannot be compared directly.
  EXPECT_EQ(Watcher.Text, TApplication::ErrorBoxText(Form->Outcome.Box));
  EXPECT_EQ(Form->Outcome.Files, (std::vector<std::string>{Prefix.Shown("\\data\\game\\Qm2.dei")}));
  EXPECT_NE(Watcher.Text.find(Form->Outcome.Files[0]), std::string::npos) << Watcher.Text;
  EXPECT_EQ(Watcher.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // The window is on the screen by now, so the box belongs to it. An error during the start-up has
  // no such parent.
  EXPECT_TRUE(Watcher.HadParent);
  // The handler ended there; the window goes on.
  EXPECT_FALSE(Application().Busy());
  EXPECT_TRUE(Window->isVisible());
}

// A press that is refused before anything moves says why at once, in the
// box, naming the file and what to do; the window shows no backup made.
TEST_F(WindowTest, ARefusedPressShowsWhyInTheBoxAtOnce) {
  struct TCase {
    const char* What;
    // Lays out the files before the form starts.
    std::function<void(GamePrefix&)> Make;
    // Changes them once the buttons are set, so a button can be enabled for a state that no longer
    // holds when it is pressed.
    std::function<void(GamePrefix&)> Then; // after the start-up
    const char* Button;
    const char* Named; // under the game data folder
    const char* Word;  // what Label6 shows then
  };
  const TCase Cases[] = {
      {"a second spelling of a game file's name",
       [](GamePrefix& P) {
         P.PutEnglish();
         // Differs from Qm2.min in case alone. Linux keeps both files, while a Windows program
         // takes the two names for the same file.
         WritePlaceholder(P.Data() / "QM2.MIN", 10);
       },
       [](GamePrefix&) {}, "Button2", "Qm2.min", "chyba zálohy č:1"},
      {"a backup file gone before Restore", [](GamePrefix& P) { P.PutInstalled(); },
       [](GamePrefix& P) { fs::remove(P.Backup() / "Qm2.min"); }, "Button6", "Orig_en\\Qm2.min",
       "Inst:CS"},
  };
  // Reads the files whole and in the order of Names, so two results can be compared byte for byte.
  const auto GameFiles = [&] {
    std::vector<std::vector<std::uint8_t>> Files;
    for (const char* Name : GamePrefix::Names)
      Files.push_back(ReadBytes(Prefix.Data() / Name));
    return Files;
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The folder is emptied for each case, or the extra QM2.MIN of the first would still be there
    // in the second.
    fs::remove_all(Prefix.Game());
    Prefix.RegisterGame();
    Case.Make(Prefix);
    Start();
    Show();
    Case.Then(Prefix);
    // Taken after Then, so that the comparison at the end covers the press alone.
    const auto Before = GameFiles();
    InstallQtErrorBox(Window.get());
    InstallQtUiPump();
    ASSERT_TRUE(Find(Case.Button)->isEnabled());
    TBoxWatcher Watcher;
    QTest::mouseClick(Find(Case.Button), Qt::LeftButton);
    const std::string File = Prefix.Shown("\\data\\game\\" + std::string(Case.Named));
    EXPECT_EQ(Watcher.Shown, 1);
    EXPECT_NE(Watcher.Text.find(File), std::string::npos) << Watcher.Text;
    // The Czech word for "again": the text tells the user to try once more after putting the
    // matter right.
    EXPECT_NE(Watcher.Text.find("znovu"), std::string::npos) << Watcher.Text;
    EXPECT_EQ(Form->Outcome.Kind, TOutcomeKind::Refused);
    EXPECT_EQ(Form->Outcome.Files, (std::vector<std::string>{File}));
    EXPECT_EQ(Text("Label6"), Case.Word);
    EXPECT_NE(Text("Label5"), "záloha en s.5");
    EXPECT_EQ(GameFiles(), Before);
  }
}

TEST_F(WindowTest, AnErrorInTheStartUpIsShownBeforeTheWindowOpens) {
  // This registry holds the game's Path as a number where a string is expected, so reading it
  // throws during OnCreate.
  Prefix.CopySystemReg(Fixture("wine-registry/dword-type.reg"));
  Build();
  InstallQtErrorBox(Window.get());
  {
    TBoxWatcher Watcher;
    // Dispatch catches the exception and hands it to the box, as it does for a click.
    Application().Dispatch([&] { Form->OnCreate(Form.get()); });
    EXPECT_EQ(Watcher.Shown, 1);
    EXPECT_EQ(Watcher.Text, "Invalid data type for 'Path'");
    // The window has not been shown yet, so the box has to stand on its own.
    EXPECT_FALSE(Watcher.HadParent);
  }
  Show();
  EXPECT_TRUE(Window->isVisible());
  // The failed start-up leaves a usable window that says the game was not found.
  EXPECT_EQ(Text("Label1"), NotFound);
}

TEST_F(WindowTest, OpeningAFolderRowGoesToTheModel) {
  Build();
  Show();
  std::vector<std::string> Opened;
  bool RanAsHandler = false;
  Form->DirectoryListBox1->OnOpen = [&](const std::string& Path) {
    Opened.push_back(Path);
    // Busy is true only inside Dispatch, so this records whether the widget calls the model as a
    // handler, with errors and repeated input taken care of.
    RanAsHandler = Application().Busy();
  };
  // Each row has a shown name, a full path and a depth. The name is what the list displays, and
  // the path is what OnOpen receives.
  Form->DirectoryListBox1->Show("C:\\Hry", {{"C:\\", "C:\\", 0, false},
                                            {"Hry", "C:\\Hry", 1, true},
                                            {"Quelmar 2", "C:\\Hry\\Quelmar 2", 2, false}});
  Form->GroupBox1->SetVisible(true);
  Form->GroupBox1->SetBounds(0, 0, 470, 256);
  auto* List = Find<QListWidget>("DirectoryListBox1");
  ASSERT_EQ(List->count(), 3);
  EXPECT_EQ(List->item(2)->text().toStdString(), "Quelmar 2");
  // The list selects the row of the folder it was given, here "Hry" in row 1.
  EXPECT_EQ(List->currentRow(), 1);

  DoubleClick(List, 2);
  // A single click only chooses a row.
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                    List->visualItemRect(List->item(1)).center());
  // Opening is delayed, so the events are processed before going on; a single click that wrongly
  // opened its row would then show up in Opened.
  QApplication::processEvents();
  List->setCurrentRow(0);
  QTest::keyClick(List, Qt::Key_Return);
  QApplication::processEvents();
  // Two entries from three actions: the double-click on row 2 and Enter on row 0. The click on row
  // 1 added nothing.
  EXPECT_EQ(Opened, (std::vector<std::string>{"C:\\Hry\\Quelmar 2", "C:\\"}));
  EXPECT_TRUE(RanAsHandler);

  // Deeper rows stand further right.
  EXPECT_GT(List->itemDelegate()->sizeHint({}, List->model()->index(2, 0)).width(),
            List->itemDelegate()->sizeHint({}, List->model()->index(0, 0)).width());
}

TEST_F(WindowTest, ChoosingADriveGoesToTheModelAndShowsWhatItHolds) {
  Build();
  Show();
  const std::vector<TDriveEntry> Drives = {{"C:\\", "[-c-]"}, {"D:\\", "[-d-] Hry"}};
  Form->DriveComboBox1->Show(Drives, 0);
  Form->GroupBox1->SetVisible(true);
  auto* Combo = Find<QComboBox>("DriveComboBox1");
  ASSERT_EQ(Combo->count(), 2);
  EXPECT_EQ(Combo->itemText(1).toStdString(), "[-d-] Hry");
  EXPECT_EQ(Combo->currentIndex(), 0);

  std::vector<int> Chosen;
  // While this is false the handler plays a model that refuses the drive by not calling Show.
  bool Accept = false;
  Form->DriveComboBox1->OnSelect = [&](int Index) {
    Chosen.push_back(Index);
    if (Accept)
      Form->DriveComboBox1->Show(Drives, Index);
  };
  // A drive the model does not move to: the selector shows the old one again.
  QTest::keyClick(Combo, Qt::Key_Down);
  // The selector goes back to the model's drive when the events are processed, not during the key
  // press.
  QApplication::processEvents();
  EXPECT_EQ(Combo->currentIndex(), 0);
  Accept = true;
  QTest::keyClick(Combo, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(Combo->currentIndex(), 1);
  // Both presses chose index 1. The second could do so because the refused choice had put the
  // selector back on 0.
  EXPECT_EQ(Chosen, (std::vector<int>{1, 1}));
}

TEST_F(WindowTest, ChangesOfTheModelsReachTheWidgets) {
  Build();
  // The cases run in order on one form and build on each other: "file rows" and "container font"
  // need the widgets that "panel" creates by showing it. A new case has to leave the states that
  // later ones check.
  const struct {
    const char* What;
    std::function<void(TForm1&)> Change;
    std::function<bool(WindowTest&)> Shown;
  } Cases[] = {
      {"caption", [](TForm1& F) { F.Label5->SetCaption("záloha en s.5"); },
       [](WindowTest& T) { return T.Text("Label5") == "záloha en s.5"; }},
      {"enabled", [](TForm1& F) { F.Button2->SetEnabled(false); },
       [](WindowTest& T) { return !T.Find("Button2")->isEnabled(); }},
      {"visible", [](TForm1& F) { F.Button8->SetVisible(true); },
       [](WindowTest& T) { return !T.Find("Button8")->isHidden(); }},
      {"bounds", [](TForm1& F) { F.Button2->SetBounds(1, 2, 30, 40); },
       [](WindowTest& T) { return T.Find("Button2")->geometry() == QRect(1, 2, 30, 40); }},
      {"lines",
       [](TForm1& F) {
         F.Memo3->Lines().Clear();
         F.Memo3->Lines().Add("  2563");
         F.Memo3->Lines().Add("");
       },
       [](WindowTest& T) {
         // Leading spaces and an empty last line both have to survive the way to the widget.
         return T.Lines("Memo3") == std::vector<std::string>{"  2563", ""};
       }},
      {"alignment", [](TForm1& F) { F.Label4->SetAlignment(TAlignment::taRightJustify); },
       [](WindowTest& T) {
         return (T.Find<QLabel>("Label4")->alignment() & Qt::AlignHorizontal_Mask) ==
                Qt::AlignRight;
       }},
      // The model's own change is no user's: it runs no handler.
      {"tick", [](TForm1& F) { F.CheckBox1->SetChecked(false); },
       [](WindowTest& T) {
         // With no handler run, Label4 and State still say what they said before the tick was
         // cleared.
         return !T.Find<QCheckBox>("CheckBox1")->isChecked() &&
                T.Text("Label4") == "s úpravou diakritiky" && T.Form->State.KeepDiacritics;
       }},
      {"font",
       [](TForm1& F) {
         TFont Font = F.Label2->Font();
         Font.Height = 20;
         F.Label2->SetFont(Font);
       },
       [](WindowTest& T) { return T.Find("Label2")->font().pixelSize() == 20; }},
      // What changed in the hidden panel is there when its widgets are made.
      {"panel",
       [](TForm1& F) {
         // The panel is still hidden here. Its widgets are made by SetVisible below and have to
         // pick up these bounds and the one file row.
         F.Button4->SetBounds(1, 2, 30, 40);
         F.FileListBox1->Show("C:\\Hry", {"a.exe"});
         F.GroupBox1->SetVisible(true);
       },
       [](WindowTest& T) {
         return T.Find("Button4")->geometry() == QRect(1, 2, 30, 40) &&
                T.Find<QListWidget>("FileListBox1")->count() == 1;
       }},
      {"file rows",
       [](TForm1& F) {
         // The list exists by now, so this goes through the live update: one row becomes two.
         F.FileListBox1->Show("C:\\Hry", {"a.exe", "b.exe"});
       },
       [](WindowTest& T) { return T.Find<QListWidget>("FileListBox1")->count() == 2; }},
      // A control keeps its own font when the one its container gives changes.
      {"container font",
       [](TForm1& F) {
         TFont Font = F.Font();
         Font.Height = 18;
         F.SetFont(Font);
         F.GroupBox1->SetFont(Font);
       },
       [](WindowTest& T) {
         // The window and the panel take the new 18 pixels, while a label of the one and a button
         // of the other stay at 13.
         return T.Window->font().pixelSize() == 18 &&
                T.Find("GroupBox1")->font().pixelSize() == 18 &&
                T.Find("Label3")->font().pixelSize() == 13 &&
                T.Find("Button4")->font().pixelSize() == 13;
       }},
      {"window colour", [](TForm1& F) { F.SetColor(RGB(188, 92, 2)); },
       [](WindowTest& T) {
         // The three channels have different values, so a swap of red and blue would be noticed.
         return T.Window->palette().color(QPalette::Window) == QColor(188, 92, 2);
       }},
      {"window caption", [](TForm1& F) { F.SetCaption("x"); },
       [](WindowTest& T) { return T.Window->windowTitle() == "x"; }},
  };
  for (const auto& Case : Cases) {
    // No events are processed between the change and the check: a model's change has to reach its
    // widget at once.
    Case.Change(*Form);
    EXPECT_TRUE(Case.Shown(*this)) << Case.What;
  }
}

// Down the drive selector to the prefix's C:, each step a choice, then
// down the folder list to the game, each step a double-click.
void WindowTest::BrowseToTheGame() {
  // The panel must be open already, because its widgets are made when it is first shown.
  auto* Drives = Find<QComboBox>("DriveComboBox1");
  auto* Folders = Find<QListWidget>("DirectoryListBox1");
  Drives->setFocus();
  // The search goes down from the current drive. The limit of 40 presses ends it if the entry is
  // not there, and the assertion below then reports where it stopped.
  for (int K = 0; K < 40 && Drives->currentText() != "C: (Wine)"; ++K) {
    QTest::keyClick(Drives, Qt::Key_Down);
    QApplication::processEvents();
  }
  ASSERT_EQ(Drives->currentText().toStdString(), "C: (Wine)");
  EXPECT_EQ(Form->DirectoryListBox1->Directory(), "C:\\");
  for (const char* Name : {"Hry", "Quelmar 2"}) {
    // Opening a folder fills the list anew, so each row is looked up by name at every step.
    const int Row = RowNamed(Folders, Name);
    ASSERT_GE(Row, 0) << Name;
    DoubleClick(Folders, Row);
    EXPECT_EQ(Folders->currentItem()->text().toStdString(), Name);
  }
}

TEST_F(WindowTest, ThePanelBrowsesToTheGameThroughItsWidgets) {
  Prefix.PutEnglish(); // no key: the user finds the folder
  Start();
  Show();
  Press(Find("Button3"), TInput::Mouse);
  auto* Folders = Find<QListWidget>("DirectoryListBox1");
  BrowseToTheGame();
  EXPECT_EQ(Form->DirectoryListBox1->Directory(), "C:\\Hry\\Quelmar 2");
  // Enter on a parent's row goes up, on the folder's own row it stays.
  Folders->setFocus();
  // The list shows the open folder's parents above it, so "Hry" is still a row while the game
  // folder is open.
  Folders->setCurrentRow(RowNamed(Folders, "Hry"));
  QTest::keyClick(Folders, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Form->DirectoryListBox1->Directory(), "C:\\Hry");
  DoubleClick(Folders, RowNamed(Folders, "Quelmar 2"));

  Press(Find("Button4"), TInput::Mouse);
  EXPECT_EQ(Text("Label8"), "...prověřeno OK");
  // OK was disabled until the test of the folder ran, so the press below depends on Button4 having
  // been pressed first.
  ASSERT_TRUE(Find("Button5")->isEnabled());
  Press(Find("Button5"), TInput::Mouse);
  EXPECT_TRUE(Find("GroupBox1")->isHidden());
  EXPECT_EQ(Text("Label1"), "C:\\Hry\\Quelmar 2");
  EXPECT_EQ(Text("Label6"), "Inst:EN");
  EXPECT_TRUE(Find("Button2")->isEnabled());
  EXPECT_TRUE(Errors.empty());
}

TEST(TQtForm, TabFollowsTheModelsTabOrderNotTheirCreation) {
  TForm Form(nullptr);
  Form.SetName("Form");
  Form.SetBounds(0, 0, 200, 100);
  // Created in the order C, A, Skipped, B, but with tab orders 2, 0, -1, 1. From A the walk
  // therefore gives B, C and A again, and the button with -1 is left out.
  const std::pair<const char*, int> Buttons[] = {{"C", 2}, {"A", 0}, {"Skipped", -1}, {"B", 1}};
  for (const auto& [Name, Order] : Buttons) {
    auto* Button = new TButton(&Form);
    Button->SetName(Name);
    Button->SetTabOrder(Order);
  }
  // Declared after Form and so destroyed before it, since the window works on a reference to the
  // form.
  TQtForm Window(Form);
  Window.ShowFirst();
  // Focus is reported for an active window only, and activation takes effect once events are
  // processed.
  Window.activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(Window.isActiveWindow());
  EXPECT_EQ(NameOf(QApplication::focusWidget()), "A");
  EXPECT_EQ(TabWalk(3), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(Window.findChild<QWidget*>("Skipped")->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowTest, ThePanelTellsAGoodFolderFromAWrongOneThroughItsWidgets) {
  Prefix.PutEnglish(); // no key: the user finds the folder
  Start();
  Show();
  // Opened and closed without a test: nothing changes.
  Press(Find("Button3"), TInput::Mouse);
  EXPECT_FALSE(Find("GroupBox1")->isHidden());
  Press(Find("Button7"), TInput::Mouse);
  EXPECT_TRUE(Find("GroupBox1")->isHidden());
  // Closing with Button7 keeps the old result: the start-up found no game and the panel was not
  // asked to test a folder.
  EXPECT_EQ(Text("Label1"), NotFound);
  EXPECT_FALSE(Find("Button2")->isEnabled());

  Press(Find("Button3"), TInput::Mouse);
  BrowseToTheGame();
  Press(Find("Button4"), TInput::Mouse);
  EXPECT_EQ(Text("Label8"), "...prověřeno OK");
  EXPECT_EQ(Text("Label6"), "Inst:EN");
  // One level up holds no game: the test says so, OK stays enabled.
  DoubleClick(Find<QListWidget>("DirectoryListBox1"),
              RowNamed(Find<QListWidget>("DirectoryListBox1"), "Hry"));
  Press(Find("Button4"), TInput::Mouse);
  EXPECT_EQ(Text("Label8"), "...chybné soubory");
  EXPECT_EQ(Text("Label7"), "Back:No");
  // A failed test takes Install away at once, before OK is pressed, although the test before it
  // had passed.
  EXPECT_FALSE(Find("Button2")->isEnabled());
  ASSERT_TRUE(Find("Button5")->isEnabled());
  Press(Find("Button5"), TInput::Mouse); // accepts the wrong folder
  EXPECT_EQ(Text("Label1"), "C:\\Hry");
  EXPECT_FALSE(Find("Button2")->isEnabled());
  EXPECT_FALSE(Find("Button6")->isEnabled());

  // Back to the game; install makes Orig_EN, which the start-up spells Orig_en.
  Press(Find("Button3"), TInput::Mouse);
  DoubleClick(Find<QListWidget>("DirectoryListBox1"),
              RowNamed(Find<QListWidget>("DirectoryListBox1"), "Quelmar 2"));
  Press(Find("Button4"), TInput::Mouse);
  Press(Find("Button5"), TInput::Mouse);
  Press(Find("Button2"), TInput::Mouse);
  EXPECT_EQ(Text("Label5"), "CS instalována");
  // Linux tells Orig_EN from Orig_en, so this pins the spelling that the install writes to the
  // disk.
  EXPECT_TRUE(std::filesystem::is_directory(Prefix.Data() / "Orig_EN"));
  EXPECT_EQ(Text("Label7"), "Back:OK");
  // Started again with the game's key, the backup is looked for as Orig_en.
  Prefix.RegisterGame();
  Start();
  Show();
  // The state is read from the disk by a new form. Finding the backup although its name is spelled
  // differently shows that the lookup ignores case.
  EXPECT_EQ(Text("Label6"), "Inst:CS");
  EXPECT_EQ(Text("Label7"), "Back:OK");
  Press(Find("Button6"), TInput::Mouse);
  EXPECT_EQ(Text("Label6"), "Inst:EN");
  EXPECT_TRUE(Find("Button2")->isEnabled());
  EXPECT_FALSE(Find("Button6")->isEnabled());
  EXPECT_TRUE(Errors.empty());
}

// What a stopped install leaves: three English files in place, two moved
// into the backup and two Czech files written where they were.
TEST_F(WindowTest, ASplitSetIsFinishedByTheButtonTheWindowOffers) {
  Prefix.RegisterGame();
  Prefix.PutEnglish();
  // Copies of the two files that will be moved and of one that stays, taken before anything
  // changes, so the end result can be compared by content and not just by size.
  const std::vector<std::uint8_t> Dem = ReadBytes(Prefix.Data() / "Qm2.dem");
  const std::vector<std::uint8_t> Dlg = ReadBytes(Prefix.Data() / "game.dlg");
  const std::vector<std::uint8_t> Dei = ReadBytes(Prefix.Data() / "Qm2.dei");
  fs::create_directories(Prefix.Backup());
  for (const char* Name : {"Qm2.dem", "game.dlg"})
    fs::rename(Prefix.Data() / Name, Prefix.Backup() / Name);
  // The sizes are found by position in Names, 1 for Qm2.dem and 4 for game.dlg. Files of these
  // sizes in the game folder count as Czech, although their content is filler.
  WritePlaceholder(Prefix.Data() / "Qm2.dem", GamePrefix::CzechSizes[1], 5);
  WritePlaceholder(Prefix.Data() / "game.dlg", GamePrefix::CzechSizes[4], 5);
  Start();
  Show();
  EXPECT_EQ(Text("Label6"), "Inst:přerušena");
  EXPECT_EQ(Text("Label7"), "Back:část");
  // With the set split, Install is refused and Restore is the one way on, so the English files in
  // the backup cannot be replaced by Czech ones.
  EXPECT_FALSE(Find("Button2")->isEnabled());
  ASSERT_TRUE(Find("Button6")->isEnabled());
  QTest::mouseClick(Find<QAbstractButton>("Button6"), Qt::LeftButton);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Text("Label6"), "Inst:EN");
  EXPECT_TRUE(Find("Button2")->isEnabled());
  EXPECT_FALSE(Find("Button6")->isEnabled());
  EXPECT_EQ(ReadBytes(Prefix.Data() / "Qm2.dem"), Dem);
  EXPECT_EQ(ReadBytes(Prefix.Data() / "game.dlg"), Dlg);
  EXPECT_EQ(ReadBytes(Prefix.Data() / "Qm2.dei"), Dei);
  for (std::size_t K = 0; K < 5; ++K)
    EXPECT_EQ(fs::file_size(Prefix.Data() / GamePrefix::Names[K]), GamePrefix::EnglishSizes[K]);
  // The backup copy was moved back, not copied, so the next install starts without it.
  EXPECT_FALSE(fs::exists(Prefix.Backup() / "Qm2.dem"));
}
