// The game folder panel: browse to a folder, test it, accept it.

#include "host/Host.h"
#include "installer/TForm1.h"

namespace {

const char* const DataSuffix = "\\data\\game\\";
const char* const BackupSuffix = "\\data\\game\\Orig_EN\\";

} // namespace

void TForm1::Button3Click(TObject*) {
  GroupBox1->SetVisible(!GroupBox1->Visible());
  GroupBox1->SetAlign(TAlign::alClient);
  GroupBox1->SetBounds(0, 0, Width(), Height());
}

void TForm1::Button4Click(TObject*) {
  const std::string Chosen = DirectoryListBox1->Directory();
  Button2->SetEnabled(CheckFolder(Chosen + DataSuffix, 0));
  Button6->SetEnabled(CheckFolder(Chosen + BackupSuffix, 1));
  const bool Good = Button2->Enabled() || Button6->Enabled();
  Label8->SetCaption(Good ? "...prověřeno OK" : "...chybné soubory");
  if (Good)
    Button5->SetEnabled(true);
}

void TForm1::Button5Click(TObject* Sender) {
  const std::string Chosen = DirectoryListBox1->Directory();
  Label1->SetCaption(Chosen);
  State.GameDataPath = Chosen + DataSuffix;
  State.BackupPath = Chosen + BackupSuffix;
  Button2->SetEnabled(CheckFolder(State.GameDataPath, 0));
  Button6->SetEnabled(CheckFolder(State.BackupPath, 1));
  Button7Click(Sender);
}

void TForm1::Button7Click(TObject*) {
  GroupBox1->SetVisible(false);
  Button2->SetEnabled(CheckFolder(State.GameDataPath, 0));
  Button6->SetEnabled(CheckFolder(State.BackupPath, 1));
}

void TForm1::ShowFolder(const std::string& Folder) {
  HostSetCurrentFolder(Folder);
  const std::string Current = HostCurrentFolder();
  DirectoryListBox1->Show(Current, {});
  FileListBox1->Show(Current, {});
}
