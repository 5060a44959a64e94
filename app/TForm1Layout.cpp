// The window as designed: one table, read top to bottom like the window.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/TForm1.h"
#include "store/StoredFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Each value needs its case in CreateControl, which turns it into a control class.
enum class TKind { Label, Button, Memo, CheckBox, GroupBox, DirectoryList, DriveCombo, FileList };

using THandler = void (TForm1::*)(TObject*);

// One control as it stands before the start-up runs. The constructor applies the fields to each
// row in turn, so a change to the starting window belongs in the table, not in the code after it.
struct TControlRow {
  const char* Name;
  TKind Kind;
  const char* Parent; // nullptr: the window
  int Left, Top, Width, Height;
  std::vector<std::string> Text; // caption, or a memo's lines
  bool Visible;
  bool Enabled;
  // Counted apart for each parent: the window's own controls run from 0 to 9, those in GroupBox1
  // from 0 to 5.
  int TabOrder; // -1: takes no focus
  THandler OnClick;
};

// The rows are built once, on the first call, and shared by later ones. A parent's row must stand
// before those of its children, because the constructor looks the parent up by name while it goes
// through the table: GroupBox1 comes before Label8 and the rest of its panel.
const std::vector<TControlRow>& Layout() {
  // clang-format off
  static const std::vector<TControlRow> Rows = {
      {"Label1", TKind::Label, nullptr, 15, 15, 35, 15, {"Label1"}, true, true, -1, nullptr},
      {"Label2", TKind::Label, nullptr, 16, 92, 52, 15, {"Soubory: "}, true, true, -1, nullptr},
      {"Label3", TKind::Label, nullptr, 176, 92, 150, 15, {"Velikost:   cs           en/orig    "}, true, true, -1, nullptr},
      {"Label4", TKind::Label, nullptr, 342, 92, 118, 15, {"s úpravou diakritiky"}, true, true, -1, nullptr},
      {"Label5", TKind::Label, nullptr, 344, 165, 65, 15, {"move status"}, true, true, -1, nullptr},
      {"Label6", TKind::Label, nullptr, 343, 179, 44, 15, {"kontrola"}, true, true, -1, nullptr},
      {"Label7", TKind::Label, nullptr, 343, 193, 73, 15, {"copy cs verze"}, true, true, -1, nullptr},
      {"Button1", TKind::Button, nullptr, 230, 38, 103, 23, {"uprava diakritiky"}, false, true, 0, &TForm1::Button1Click},
      {"Memo1", TKind::Memo, nullptr, 15, 113, 153, 123, {"Memo1", "2274", "75790", "12536", "9691", "54521", ""}, true, false, 1, nullptr},
      {"Button2", TKind::Button, nullptr, 340, 137, 117, 25, {"Instalace češtiny"}, true, true, 2, &TForm1::Button2Click},
      {"Memo2", TKind::Memo, nullptr, 175, 113, 90, 123, {"Memo2", "02563", "82944", "14572", "10161", "59603"}, true, false, 3, nullptr},
      {"Button3", TKind::Button, nullptr, 16, 39, 209, 22, {"najdu cestu sám k instalované hře ..."}, true, true, 4, &TForm1::Button3Click},
      {"Memo3", TKind::Memo, nullptr, 271, 113, 50, 123, {"M3"}, true, false, 5, nullptr},
      {"CheckBox1", TKind::CheckBox, nullptr, 350, 112, 97, 17, {"ëšçržýáíéúůó"}, true, true, 6, &TForm1::CheckBox1Click},
      {"Button6", TKind::Button, nullptr, 340, 212, 117, 25, {"Zpět original version"}, true, false, 7, &TForm1::Button6Click},
      {"GroupBox1", TKind::GroupBox, nullptr, -376, 0, 470, 256, {"... Vyhledej cestu, kde je hra uložena"}, false, true, 8, nullptr},
      {"Label8", TKind::Label, "GroupBox1", 342, 152, 109, 15, {"Label8"}, true, true, -1, nullptr},
      {"DirectoryListBox1", TKind::DirectoryList, "GroupBox1", 2, 17, 316, 237, {}, true, true, 0, nullptr},
      {"DriveComboBox1", TKind::DriveCombo, "GroupBox1", 320, 16, 146, 21, {}, true, true, 1, nullptr},
      {"Button4", TKind::Button, "GroupBox1", 358, 171, 75, 17, {"Test cesty"}, true, true, 2, &TForm1::Button4Click},
      {"Button5", TKind::Button, "GroupBox1", 358, 193, 75, 17, {"OK"}, true, false, 3, &TForm1::Button5Click},
      {"Button7", TKind::Button, "GroupBox1", 358, 214, 75, 17, {"Zpět"}, true, true, 4, &TForm1::Button7Click},
      {"FileListBox1", TKind::FileList, "GroupBox1", 320, 38, 146, 104, {}, true, true, 5, nullptr},
      {"Button8", TKind::Button, nullptr, 337, 38, 75, 23, {"Button8"}, false, true, 9, &TForm1::Button8Click},
  };
  // clang-format on
  return Rows;
}

// There is no default case, so a kind without its own case ends at the nullptr below, which the
// constructor would use unchecked.
TControl* CreateControl(TKind Kind, TComponent* Owner) {
  switch (Kind) {
  case TKind::Label:
    return new TLabel(Owner);
  case TKind::Button:
    return new TButton(Owner);
  case TKind::Memo:
    return new TMemo(Owner);
  case TKind::CheckBox:
    return new TCheckBox(Owner);
  case TKind::GroupBox:
    return new TGroupBox(Owner);
  case TKind::DirectoryList:
    return new TDirectoryListBox(Owner);
  case TKind::DriveCombo:
    return new TDriveComboBox(Owner);
  case TKind::FileList:
    return new TFileListBox(Owner);
  }
  return nullptr;
}

// The names a screen reader gives the controls without a caption, from the
// headings above them and from what they hold.
const std::pair<const char*, const char*> AccessibleNames[] = {
    {"Memo1", "Soubory"},
    {"Memo2", "Velikost cs"},
    {"Memo3", "Velikost en/orig"},
    {"DirectoryListBox1", "Složky"},
    {"FileListBox1", "Programy (*.exe)"},
};

// The cast also checks the type: a control of another class than T gives nullptr, so a name, its
// kind in the table and the T asked for must agree.
template <typename T> T* Find(const TForm1& Form, const char* Name) {
  return dynamic_cast<T*>(Form.FindComponent(Name));
}

} // namespace

// Builds the whole window from the table, then fills the members that the handlers use, then sets
// what the table has no column for. The order matters: members such as Label4 and CheckBox1 are
// used right after they are looked up, and the lookup needs the controls to exist under their
// names.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetName("Form1");
  SetCaption("Quelmar 2 : Vestorina  DVD_EN ver.1.0");
  // GroupBox1 has the same 470 by 256 in the table, so the panel can cover the window; keep the
  // two sizes equal.
  SetBounds(0, 0, 470, 256);
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetPosition(TPosition::poScreenCenter);
  SetColor(clTeal);

  TFont MemoFont;
  MemoFont.Color = clBlack;
  for (const TControlRow& Row : Layout()) {
    TControl* Control = CreateControl(Row.Kind, this);
    // Named before anything else, since later rows and the lookups below find a control by this
    // name.
    Control->SetName(Row.Name);
    if (Row.Parent)
      Control->SetParent(dynamic_cast<TControl*>(FindComponent(Row.Parent)));
    Control->SetBounds(Row.Left, Row.Top, Row.Width, Row.Height);
    // A memo takes every string as a line of its own, other controls only the first one as their
    // caption. The list controls have no text in the table and so get no caption: DriveComboBox1
    // goes through neither branch.
    if (auto* Memo = dynamic_cast<TMemo*>(Control)) {
      Memo->Lines().Assign(Row.Text);
      Memo->SetReadOnly(true);
      Memo->SetFont(MemoFont);
    } else if (!Row.Text.empty()) {
      Control->SetCaption(Row.Text.front());
    }
    Control->SetVisible(Row.Visible);
    Control->SetEnabled(Row.Enabled);
    Control->SetTabOrder(Row.TabOrder);
    // The row holds a pointer to a member function, which needs a form to be called on. The lambda
    // supplies this one and keeps its own copy of the pointer; rows with nullptr leave OnClick
    // unset.
    if (Row.OnClick)
      Control->OnClick = [this, Handler = Row.OnClick](TObject* Sender) {
        (this->*Handler)(Sender);
      };
  }

  // The result is used unchecked, so each name in AccessibleNames must be that of a row; rename
  // both together.
  for (const auto& [Name, Spoken] : AccessibleNames)
    Find<TControl>(*this, Name)->SetAccessibleName(Spoken);

  // From here the members stand for the rows of the same name. A new control that the handlers use
  // needs a row above and a line here.
  Button1 = Find<TButton>(*this, "Button1");
  Memo1 = Find<TMemo>(*this, "Memo1");
  Button2 = Find<TButton>(*this, "Button2");
  Memo2 = Find<TMemo>(*this, "Memo2");
  Label1 = Find<TLabel>(*this, "Label1");
  Button3 = Find<TButton>(*this, "Button3");
  Label2 = Find<TLabel>(*this, "Label2");
  Label3 = Find<TLabel>(*this, "Label3");
  Memo3 = Find<TMemo>(*this, "Memo3");
  CheckBox1 = Find<TCheckBox>(*this, "CheckBox1");
  Label4 = Find<TLabel>(*this, "Label4");
  Button6 = Find<TButton>(*this, "Button6");
  GroupBox1 = Find<TGroupBox>(*this, "GroupBox1");
  DirectoryListBox1 = Find<TDirectoryListBox>(*this, "DirectoryListBox1");
  DriveComboBox1 = Find<TDriveComboBox>(*this, "DriveComboBox1");
  Button4 = Find<TButton>(*this, "Button4");
  Button5 = Find<TButton>(*this, "Button5");
  Button7 = Find<TButton>(*this, "Button7");
  Label5 = Find<TLabel>(*this, "Label5");
  Label6 = Find<TLabel>(*this, "Label6");
  Label7 = Find<TLabel>(*this, "Label7");
  FileListBox1 = Find<TFileListBox>(*this, "FileListBox1");
  Label8 = Find<TLabel>(*this, "Label8");
  Button8 = Find<TButton>(*this, "Button8");

  // Centring needs a width that does not shrink to the text, so both centred labels give up
  // automatic sizing first.
  Label4->SetAutoSize(false);
  Label4->SetAlignment(TAlignment::taCenter);
  Label8->SetAutoSize(false);
  Label8->SetAlignment(TAlignment::taCenter);
  // RunAction relies on this start value: for a run without accents it clicks the box only while
  // it is checked.
  CheckBox1->SetChecked(true);
  DirectoryListBox1->SetAlign(TAlign::alLeft);
  // The three lists of the panel form a chain: the drive box knows the folder list, and the folder
  // list knows the file list. Opening a folder or choosing a drive goes through the form's own
  // ShowFolder and ShowDrive.
  DirectoryListBox1->FileList = FileListBox1;
  DriveComboBox1->DirList = DirectoryListBox1;
  FileListBox1->SetMask("*.exe");
  DirectoryListBox1->OnOpen = [this](const std::string& Path) { ShowFolder(Path); };
  DriveComboBox1->OnSelect = [this](int Index) { ShowDrive(Index); };
  const std::string Current = HostCurrentFolder();
  // A folder that cannot be listed must not keep the window from being built. Only EInOutError is
  // caught; another exception would leave the constructor, and no form would exist.
  try {
    ShowFolder(Current);
  } catch (const EInOutError&) {
    // A current folder that cannot be listed still names where the panel starts.
    DirectoryListBox1->Show(Current, {});
  }

  // The stored files are loaded while the form is built, so they are in place before the start-up
  // or a button handler can run.
  BinList1 = new TBinList(this);
  BinList1->SetName("BinList1");
  LoadStoredFiles(*BinList1);

  // Only connected here, not run: StartRun calls it later, after PrepareRun has applied the prefix
  // and the game folder from the command line.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

TForm1::~TForm1() {
  // The installer state's paths are released with the window.
  State.GamePath.clear();
  State.GameDataPath.clear();
  State.BackupPath.clear();
}
