/*
 * Shows three file-picking models as native list boxes and a drop-down combo. Each SyncContent
 * builds the rows from its model and hands them to FillList, which compares them with FShown and
 * touches the control only on a difference. For the folder tree and the drive combo, Command runs
 * the model's handler through the window's Dispatch, then syncs again so that the control shows
 * the model's state rather than the user's click. Row numbers double as indexes into the model's
 * entries, so rows must stay in model order.
 */
#include "gui/win32/TWin32FileCtrls.h"

#include "host/win32/Win32Host.h"

namespace {

// A drop-down list's height below its field.
constexpr int DropDownHeight = 160;

enum class TListKind { List, Combo };

// Refills the list when its rows changed; Text gives a row's text.
void FillList(HWND List, TListKind Kind, std::vector<std::string>& Shown,
              std::vector<std::string> Items, std::string (*Text)(const std::string&)) {
  // Equal rows return early, since a reset would drop the selection and scroll position.
  if (Items == Shown)
    return;
  // List boxes and combo boxes use different message numbers for the same action.
  const bool Combo = Kind == TListKind::Combo;
  // Redrawing stays off while rows are added, so the list does not repaint for each one.
  SendMessageW(List, WM_SETREDRAW, FALSE, 0);
  SendMessageW(List, Combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  for (const std::string& Item : Items) {
    const std::wstring Row = WideFromUtf8(Text(Item));
    SendMessageW(List, Combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Row.c_str()));
  }
  SendMessageW(List, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(List, nullptr, TRUE);
  // Keeps the raw items, not the text shown, because the next comparison is against raw items.
  Shown = std::move(Items);
}

std::string AsItIs(const std::string& Item) {
  return Item;
}

// The tree keeps only the name as the row's text.
std::string NameOfRow(const std::string& Item) {
  // Cuts at the first colon only: "2:src" gives "src", and a name with its own colon stays whole.
  return Item.substr(Item.find(':') + 1);
}

} // namespace

TWin32DirectoryList::TWin32DirectoryList(TDirectoryListBox& Model, TWin32Window& Window,
                                         TWin32Control* Parent, int Id)
    : TWin32Control(Model, Window, Parent, Id), FList(Model) {
  Create(L"LISTBOX",
         TabStyle() | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
             WS_VSCROLL,
         WS_EX_CLIENTEDGE);
  // WM_MEASUREITEM comes during creation, before the form has this control in its list to answer
  // it, so the height is set here.
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, S(FList.ItemHeight()));
}

void TWin32DirectoryList::SyncContent() {
  std::vector<std::string> Rows;
  int Current = -1;
  for (const TDirectoryEntry& Entry : FList.Entries()) {
    // Taken before the push, so the size is the index this entry's row is about to get.
    if (Entry.Current)
      Current = static_cast<int>(Rows.size());
    // The level rides along, so that a change of depth alone redraws the rows.
    Rows.push_back(std::to_string(Entry.Level) + ":" + Entry.Name);
  }
  FillList(Handle(), TListKind::List, FShown, std::move(Rows), NameOfRow);
  // Sent even when the rows are unchanged, to undo a selection the user moved; -1 clears it.
  SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(Current), 0);
}

void TWin32DirectoryList::Command(int Code) {
  if (Code != LBN_DBLCLK)
    return;
  const auto Row = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
  if (Row >= 0 && Row < static_cast<LRESULT>(FList.Entries().size()) && FList.OnOpen) {
    // A copy, because the handler may replace the entries while it runs.
    const std::string Path = FList.Entries()[static_cast<std::size_t>(Row)].Path;
    Window().Dispatch([&] { FList.OnOpen(Path); });
  }
  SyncContent();
}

void TWin32DirectoryList::Enter() {
  Command(LBN_DBLCLK);
}

void TWin32DirectoryList::MeasureItem(MEASUREITEMSTRUCT& Item) const {
  Item.itemHeight = static_cast<UINT>(S(FList.ItemHeight()));
}

void TWin32DirectoryList::DrawItem(const DRAWITEMSTRUCT& Item) {
  const auto& Entries = FList.Entries();
  const HDC Context = Item.hDC;
  const bool Selected = Item.itemState & ODS_SELECTED;
  FillRect(Context, &Item.rcItem, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An empty list can still ask for its focus to be drawn, with an itemID of -1, which as unsigned
  // fails this test.
  if (Item.itemID < Entries.size()) {
    const TDirectoryEntry& Entry = Entries[Item.itemID];
    const int Middle = (Item.rcItem.top + Item.rcItem.bottom) / 2;
    const int Left = Item.rcItem.left + S(3) + Entry.Level * S(10);
    // A small folder: open on the way down to the current one, shut below it.
    bool Open = false;
    // With the current entry at row 2 of 5, rows 0 to 2 are open and 3 and 4 shut.
    for (std::size_t K = Item.itemID; K < Entries.size() && !Open; ++K)
      Open = Entries[K].Current;
    const HBRUSH Fill = CreateSolidBrush(Open ? RGB(255, 226, 128) : RGB(230, 180, 60));
    const HGDIOBJ OldBrush = SelectObject(Context, Fill);
    const HGDIOBJ OldPen = SelectObject(Context, GetStockObject(BLACK_PEN));
    Rectangle(Context, Left, Middle - S(4), Left + S(6), Middle - S(2));
    Rectangle(Context, Left, Middle - S(3), Left + S(13), Middle + S(5));
    SelectObject(Context, OldPen);
    // A brush must be out of the context before it is deleted.
    SelectObject(Context, OldBrush);
    DeleteObject(Fill);

    RECT Text = Item.rcItem;
    Text.left = Left + S(17);
    SetBkMode(Context, TRANSPARENT);
    SetTextColor(Context, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring Name = WideFromUtf8(Entry.Name);
    DrawTextW(Context, Name.c_str(), static_cast<int>(Name.size()), &Text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (Item.itemState & ODS_FOCUS)
    DrawFocusRect(Context, &Item.rcItem);
}

TWin32DriveCombo::TWin32DriveCombo(TDriveComboBox& Model, TWin32Window& Window,
                                   TWin32Control* Parent, int Id)
    : TWin32Control(Model, Window, Parent, Id), FCombo(Model) {
  Create(L"COMBOBOX", TabStyle() | CBS_DROPDOWNLIST | WS_VSCROLL, 0);
}

void TWin32DriveCombo::SyncContent() {
  std::vector<std::string> Labels;
  for (const TDriveEntry& Drive : FCombo.Drives())
    Labels.push_back(Drive.Label);
  FillList(Handle(), TListKind::Combo, FShown, std::move(Labels), AsItIs);
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(FCombo.ItemIndex()), 0);
}

SIZE TWin32DriveCombo::PlacedSize() const {
  const SIZE Field = TWin32Control::PlacedSize();
  // Windows counts the dropped list in a combo box's height; without the extra there would be no
  // room for rows.
  return {Field.cx, Field.cy + S(DropDownHeight)};
}

void TWin32DriveCombo::Command(int Code) {
  if (Code != CBN_SELCHANGE)
    return;
  const int Index = static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected.
  if (Index >= 0 && FCombo.OnSelect)
    Window().Dispatch([&] { FCombo.OnSelect(Index); });
  SyncContent();
}

TWin32FileList::TWin32FileList(TFileListBox& Model, TWin32Window& Window, TWin32Control* Parent,
                               int Id)
    : TWin32Control(Model, Window, Parent, Id), FList(Model) {
  Create(L"LISTBOX", TabStyle() | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE);
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, S(FList.ItemHeight()));
}

void TWin32FileList::SyncContent() {
  // FillList takes its rows by value, so moving them into FShown leaves the model's lines alone.
  FillList(Handle(), TListKind::List, FShown, FList.Items().Lines(), AsItIs);
}
