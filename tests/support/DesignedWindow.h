#pragma once

// The window as its layout describes it, and what both front ends do alike
// where the layout says nothing: one table that the tests of each front end
// check their real window against.

#include <string>
#include <vector>

enum class TDesignedKind {
  Label,
  Button,
  Memo,
  CheckBox,
  GroupBox,
  DirectoryList,
  DriveCombo,
  FileList
};

struct TDesignedControl {
  const char* Name;
  TDesignedKind Kind;
  const char* Parent;
  // Pixels at 96 dots per inch in the parent's client area; an autosized
  // label's size is that of its design caption.
  int Left, Top, Width, Height;
  bool AutoSize;
  std::vector<std::string> Text; // caption, or a memo's lines
  bool Visible, Enabled;
};

struct TDesignedWindow {
  const char* Caption;
  int ClientWidth, ClientHeight;
  const char* FontName;
  int FontHeight;
  // Where the layout says nothing, both front ends agree.
  bool MemosWrap;               // a line too long for its memo is cut, not wrapped
  bool CentredOnWorkArea;       // first shown in the middle of the screen clear of the task bar
  bool CloseWaitsForTheHandler; // a close asked for while a handler runs comes after it
  bool ArrowKeysMoveFocus;      // as the class library's buttons: they do not
};

inline const TDesignedWindow& DesignedWindow() {
  static const TDesignedWindow Window = {"Quelmar 2 : Vestorina  DVD_EN ver.1.0",
                                         470,
                                         256,
                                         "Times New Roman",
                                         13,
                                         false,
                                         true,
                                         true,
                                         false};
  return Window;
}

inline const std::vector<TDesignedControl>& DesignedControls() {
  using enum TDesignedKind;
  static const std::vector<TDesignedControl> Rows = {
      {"Label1", Label, "Form1", 15, 15, 35, 15, true, {"Label1"}, true, true},
      {"Label2", Label, "Form1", 16, 92, 52, 15, true, {"Soubory: "}, true, true},
      {"Label3",
       Label,
       "Form1",
       176,
       92,
       150,
       15,
       true,
       {"Velikost:   cs           en/orig    "},
       true,
       true},
      {"Label4", Label, "Form1", 342, 92, 118, 15, false, {"s úpravou diakritiky"}, true, true},
      {"Label5", Label, "Form1", 344, 165, 65, 15, true, {"move status"}, true, true},
      {"Label6", Label, "Form1", 343, 179, 44, 15, true, {"kontrola"}, true, true},
      {"Label7", Label, "Form1", 343, 193, 73, 15, true, {"copy cs verze"}, true, true},
      {"Button1", Button, "Form1", 230, 38, 103, 23, false, {"uprava diakritiky"}, false, true},
      {"Memo1",
       Memo,
       "Form1",
       15,
       113,
       153,
       123,
       false,
       {"Memo1", "2274", "75790", "12536", "9691", "54521", ""},
       true,
       false},
      {"Button2", Button, "Form1", 340, 137, 117, 25, false, {"Instalace češtiny"}, true, true},
      {"Memo2",
       Memo,
       "Form1",
       175,
       113,
       90,
       123,
       false,
       {"Memo2", "02563", "82944", "14572", "10161", "59603"},
       true,
       false},
      {"Button3",
       Button,
       "Form1",
       16,
       39,
       209,
       22,
       false,
       {"najdu cestu sám k instalované hře ..."},
       true,
       true},
      {"Memo3", Memo, "Form1", 271, 113, 50, 123, false, {"M3"}, true, false},
      {"CheckBox1", CheckBox, "Form1", 350, 112, 97, 17, false, {"ëšçržýáíéúůó"}, true, true},
      {"Button6",
       Button,
       "Form1",
       340,
       212,
       117,
       25,
       false,
       {"Zpět original version"},
       true,
       false},
      {"GroupBox1",
       GroupBox,
       "Form1",
       -376,
       0,
       470,
       256,
       false,
       {"... Vyhledej cestu, kde je hra uložena"},
       false,
       true},
      {"Label8", Label, "GroupBox1", 342, 152, 109, 15, false, {"Label8"}, true, true},
      // Docked to the panel's left edge below its caption.
      {"DirectoryListBox1", DirectoryList, "GroupBox1", 2, 17, 316, 237, false, {}, true, true},
      {"DriveComboBox1", DriveCombo, "GroupBox1", 320, 16, 146, 21, false, {}, true, true},
      {"Button4", Button, "GroupBox1", 358, 171, 75, 17, false, {"Test cesty"}, true, true},
      {"Button5", Button, "GroupBox1", 358, 193, 75, 17, false, {"OK"}, true, false},
      {"Button7", Button, "GroupBox1", 358, 214, 75, 17, false, {"Zpět"}, true, true},
      {"FileListBox1", FileList, "GroupBox1", 320, 38, 146, 104, false, {}, true, true},
      {"Button8", Button, "Form1", 337, 38, 75, 23, false, {"Button8"}, false, true},
  };
  return Rows;
}
