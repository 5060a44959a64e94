// The game folder panel: browse to a folder, test it, accept it.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/TForm1.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const DataSuffix = "\\data\\game\\";
const char* const BackupSuffix = "\\data\\game\\Orig_EN\\";

std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Text;
}

bool LessIgnoringCase(const std::string& A, const std::string& B) {
  const std::string LowerA = Lower(A), LowerB = Lower(B);
  return LowerA != LowerB ? LowerA < LowerB : A < B;
}

bool IsSeparator(char C) {
  return C == '\\' || C == '/';
}

bool IsDrive(const std::string& Path) {
  return Path.size() >= 2 && std::isalpha(static_cast<unsigned char>(Path[0])) && Path[1] == ':';
}

// \\server\share: two separators, the first a backslash (a native path may
// well begin with "//").
bool IsShare(const std::string& Path) {
  return Path.size() >= 2 && Path[0] == '\\' && IsSeparator(Path[1]);
}

// A folder path as its root ("C:\", "\\server\share\" or "/") and the names
// below it; a drive or a share brings Windows separators, anything else the
// native one.
struct TFolderPath {
  std::string Root;
  char Separator = '/';
  std::vector<std::string> Names;

  explicit TFolderPath(std::string Path) {
    // \\?\C:\... and \\?\UNC\server\share\... are the long forms of C:\... and \\server\share\...
    if (Path.size() >= 4 && Path[0] == '\\' && Path[1] == '\\' &&
        (Path[2] == '?' || Path[2] == '.') && Path[3] == '\\') {
      Path.erase(0, 4);
      if (Path.size() >= 4 && Lower(Path.substr(0, 4)) == "unc\\")
        Path.replace(0, 3, "\\");
    }
    std::size_t At = 0;
    if (IsDrive(Path)) {
      Root = {Path[0], ':', '\\'};
      Separator = '\\';
      At = 2;
    } else if (IsShare(Path)) {
      // A share is a root of its own, as a drive is: ".." stops there.
      At = 2;
      Root = "\\\\";
      for (int Level = 0; Level < 2 && At < Path.size(); ++Level) {
        const std::size_t End = std::min(Path.find_first_of("\\/", At), Path.size());
        Root += Path.substr(At, End - At) + "\\";
        At = End + 1;
      }
      Separator = '\\';
    } else {
      // Not `= "/"`, which GCC 12 takes for an overlapping copy (-Wrestrict).
      Root.assign(1, '/');
    }
    while (At < Path.size()) {
      const std::size_t End = std::min(Path.find_first_of("\\/", At), Path.size());
      const std::string Name = Path.substr(At, End - At);
      if (Name == "..") {
        if (!Names.empty())
          Names.pop_back();
      } else if (!Name.empty() && Name != ".") {
        Names.push_back(Name);
      }
      At = End + 1;
    }
  }

  // The folder Depth levels below the root, with no separator at its end.
  std::string Upto(std::size_t Depth) const {
    std::string Path = Root;
    for (std::size_t I = 0; I < Depth; ++I)
      Path += (I ? std::string(1, Separator) : "") + Names[I];
    return Path;
  }
  std::string Child(const std::string& Name) const {
    return Names.empty() ? Root + Name : Upto(Names.size()) + Separator + Name;
  }
};

bool IsProgram(const std::string& Name) {
  return Name.size() > 4 && Lower(Name.substr(Name.size() - 4)) == ".exe";
}

// A rooted path (\Games) is on the current folder's drive or share, a
// relative one below the current folder.
std::string FullFolder(const std::string& Folder) {
  if (Folder.empty() || IsDrive(Folder) || IsShare(Folder))
    return Folder;
  return IsSeparator(Folder[0]) ? TFolderPath(HostCurrentFolder()).Root + Folder.substr(1)
                                : HostCurrentFolder() + "/" + Folder;
}

// The deepest folder on Folder's way down that is still there, else its
// drive's root.
std::string NearestFolder(const std::string& Folder) {
  const TFolderPath Path(FullFolder(Folder));
  std::size_t Depth = Path.Names.size();
  while (Depth > 0 && !HostFolderExists(Path.Upto(Depth)))
    --Depth;
  return Path.Upto(Depth);
}

// The tree's rows from the root down to the folder, the folder current.
std::vector<TDirectoryEntry> WayDown(const TFolderPath& Path) {
  std::vector<TDirectoryEntry> Rows;
  for (std::size_t Depth = 0; Depth <= Path.Names.size(); ++Depth)
    Rows.push_back({Depth ? Path.Names[Depth - 1] : Path.Root, Path.Upto(Depth),
                    static_cast<int>(Depth), Depth == Path.Names.size()});
  return Rows;
}

// The drive selector on the drive that holds Current; a folder that was
// Entered is where that drive is shown again.
void ShowDrives(TForm1& Form, const TFolderPath& Path, const std::string& Current, bool Entered) {
  std::vector<TDriveEntry> Drives;
  for (const THostDrive& Drive : HostDrives(Form.Prefixes.Found())) {
    const TFolderPath DrivePath(Drive.Root);
    Drives.push_back({DrivePath.Upto(DrivePath.Names.size()), Drive.Label});
  }
  // A share has no drive letter: it stays in the list once visited.
  if (Entered && IsShare(Path.Root))
    Form.DriveFolders.try_emplace(Path.Root, Current);
  // No structured binding here: clang (the fuzz build) cannot capture one.
  for (const auto& Visited : Form.DriveFolders) {
    const std::string& Root = Visited.first;
    if (IsShare(Root) && std::none_of(Drives.begin(), Drives.end(),
                                      [&](const TDriveEntry& D) { return D.Root == Root; }))
      Drives.push_back({Root, Root.substr(0, Root.size() - 1)});
  }

  // The drive whose root is the longest start of the folder.
  int Chosen = -1;
  std::size_t ChosenLength = 0;
  for (std::size_t K = 0; K < Drives.size(); ++K) {
    const std::string& Root = Drives[K].Root;
    const bool EndsInSeparator = IsSeparator(Root.back());
    const bool Holds = Lower(Current).rfind(Lower(Root), 0) == 0 &&
                       (Current.size() == Root.size() || EndsInSeparator ||
                        Current[Root.size()] == Path.Separator);
    if (Holds && Root.size() >= ChosenLength) {
      Chosen = static_cast<int>(K);
      ChosenLength = Root.size();
    }
  }
  if (Chosen >= 0 && Entered)
    Form.DriveFolders[Drives[static_cast<std::size_t>(Chosen)].Root] = Current;
  Form.DriveComboBox1->Show(std::move(Drives), Chosen);
}

} // namespace

void TForm1::Button3Click(TObject*) {
  GroupBox1->SetVisible(!GroupBox1->Visible());
  GroupBox1->SetAlign(TAlign::alClient);
  GroupBox1->SetBounds(0, 0, Width(), Height());
  if (!GroupBox1->Visible())
    return;
  // A folder removed since it was shown opens at what is left of its way.
  const std::string Shown = DirectoryListBox1->Directory();
  if (FolderPanelListed && HostFolderExists(Shown))
    return;
  const std::string Nearest = NearestFolder(Shown);
  if (!FolderPanelListed || Nearest != Shown)
    ShowFolder(Nearest);
}

void TForm1::Button4Click(TObject*) {
  const std::string Chosen = DirectoryListBox1->Directory();
  const int Error = CheckFolders(Chosen + DataSuffix, Chosen + BackupSuffix);
  const bool Good = Error == 0 && (Button2->Enabled() || Button6->Enabled());
  Label8->SetCaption(Good ? "...prověřeno OK" : "...chybné soubory");
  if (Good)
    Button5->SetEnabled(true);
  if (Error)
    throw EInOutError(Error);
}

void TForm1::Button5Click(TObject* Sender) {
  const std::string Chosen = DirectoryListBox1->Directory();
  Label1->SetCaption(Chosen);
  State.GameDataPath = Chosen + DataSuffix;
  State.BackupPath = Chosen + BackupSuffix;
  CheckFolders(State.GameDataPath, State.BackupPath);
  Button7Click(Sender);
}

void TForm1::Button7Click(TObject*) {
  GroupBox1->SetVisible(false);
  CheckGameFolders();
}

void TForm1::ShowFolder(const std::string& Folder) {
  const TFolderPath Path(FullFolder(Folder));
  const std::string Current = Path.Upto(Path.Names.size());
  // Until the panel is first shown, nobody sees what the lists would hold:
  // they only move, and are filled when it opens.
  if (!FolderPanelListed && !GroupBox1->Visible() && HostSetCurrentFolder(Current)) {
    DirectoryListBox1->Show(Current, {});
    FileListBox1->Show(Current, {});
    return;
  }
  // Listed first: a folder that cannot be entered raises here and the
  // panel stays where it was.
  std::vector<THostEntry> Entries;
  try {
    Entries = HostListFolder(Current);
  } catch (const EInOutError&) {
    if (FolderPanelListed)
      throw;
    // Nowhere to stay yet: the way up and the drives, so that the panel
    // always leads somewhere, then the error.
    DirectoryListBox1->Show(Current, WayDown(Path));
    FileListBox1->Show(Current, {});
    ShowDrives(*this, Path, Current, false);
    FolderPanelListed = true;
    throw;
  }
  HostSetCurrentFolder(Current);

  std::vector<TDirectoryEntry> Rows = WayDown(Path);
  std::vector<std::string> Folders, Programs;
  for (const THostEntry& Entry : Entries) {
    if (Entry.Folder)
      Folders.push_back(Entry.Name);
    else if (IsProgram(Entry.Name))
      Programs.push_back(Entry.Name);
  }
  std::sort(Folders.begin(), Folders.end(), LessIgnoringCase);
  std::sort(Programs.begin(), Programs.end(), LessIgnoringCase);
  for (const std::string& Name : Folders)
    Rows.push_back({Name, Path.Child(Name), static_cast<int>(Path.Names.size()) + 1, false});
  DirectoryListBox1->Show(Current, std::move(Rows));
  FileListBox1->Show(Current, std::move(Programs));
  ShowDrives(*this, Path, Current, true);
  FolderPanelListed = true;
}

void TForm1::ShowDrive(int Index) {
  const std::vector<TDriveEntry>& Drives = DriveComboBox1->Drives();
  if (Index < 0 || Index >= static_cast<int>(Drives.size()))
    return;
  const std::string& Root = Drives[static_cast<std::size_t>(Index)].Root;
  const auto Last = DriveFolders.find(Root);
  ShowFolder(Last != DriveFolders.end() ? NearestFolder(Last->second) : Root);
}
