// Start-up and the folder check.

#include "components/SysUtils.h"
#include "components/TApplication.h"
#include "host/Host.h"
#include "host/InstallLog.h"
#include "installer/FolderLook.h"
#include "installer/InstallChecks.h"
#include "installer/TForm1.h"

#include <cstdint>

namespace {

// Entries 0 to 5 from lines 1 to 6; line 0 is the column's title.
void ReadSizeTable(const TMemo& Memo, std::array<std::int32_t, 6>& Table) {
  const int Lines = Memo.Lines().Count();
  for (int K = 0; K < Lines && K < 6; ++K)
    Table[static_cast<std::size_t>(K)] = StrToIntDef(Memo.Lines()[K + 1], 0);
}

// Sizes add up as 32-bit numbers do, wrapping rather than overflowing.
std::int32_t AddWrapping(std::int32_t A, std::int32_t B) {
  // The sum is taken unsigned, where wrapping is defined; signed overflow is not. 2147483647 plus
  // 1 gives -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) + static_cast<std::uint32_t>(B));
}

} // namespace

void TForm1::FormCreate(TObject*) {
  SetColor(RGB(188, 92, 2));
  for (TLabel* Label : {Label5, Label6, Label7, Label8})
    Label->SetCaption("");

  State.OrigSizes.fill(0);
  State.CsSizes.fill(0);
  // Both memos start out holding size tables and must be read before they are cleared below; from
  // then on Memo1 lists the file names that the folder looks go by.
  ReadSizeTable(*Memo2, State.OrigSizes);
  ReadSizeTable(*Memo1, State.CsSizes);

  Memo1->Lines().Clear();
  Memo2->Lines().Clear();
  Memo3->Lines().Clear();
  TBinCollection& Items = *BinList1->Items();
  for (int K = 0; K < Items.Count(); ++K) {
    TBinCItem& Item = *Items.ItemAt(K);
    // An item counts for four bytes less than its data: 1004 bytes of data give a Size of 1000.
    const auto Size = static_cast<std::int32_t>(Item.ItemData()->Size() - 4);
    Memo1->Lines().Add(Format("%s", Item.binName().c_str()));
    Memo2->Lines().Add("Byte: " + Format("%8d", Size));
    Memo3->Lines().Add(Format("%6d", State.OrigSizes[static_cast<std::size_t>(K)]));
    State.CsTotal = AddWrapping(State.CsTotal, Size);
  }
  Memo2->Lines().Add("Cnts:" + Format("%9d", State.CsTotal));
  // Entry 5 is itself the total, so the loop stops before it; otherwise the sum would be added to
  // itself.
  for (std::size_t K = 0; K < static_cast<std::size_t>(Items.Count()) && K < 5; ++K)
    State.OrigTotal() = AddWrapping(State.OrigTotal(), State.OrigSizes[K]);
  Memo3->Lines().Add(Format("%5d", State.OrigTotal()));

  // After the totals: choosing among several prefixes measures their folders.
  State.GamePath.clear();
  std::string RegistryError;
  try {
    State.GamePath = State.GivenGamePath.empty() ? FindGamePath() : State.GivenGamePath;
  } catch (const ERegistryException& E) {
    // A value of the wrong type is reported, then treated as no path at
    // all, so that both totals are still set and the checks mean something.
    Application().ShowException(E);
    // Kept for the outcome at the end, since start-up still runs the folder check; a read error
    // met there takes its place.
    RegistryError = E.what();
  }

  Label1->SetCaption("Cesta k souborům nezadána/nenalezena...");
  // Both paths end in a separator because file names are appended to them directly. An empty
  // GamePath still gives two paths, and the check below runs on them too.
  State.GameDataPath = State.GamePath + "\\data\\game\\";
  State.BackupPath = State.GameDataPath + "Orig_en\\";
  if (!State.GamePath.empty() && HostFolderExists(State.GamePath)) {
    Label1->SetCaption(State.GamePath);
    try {
      ShowFolder(State.GamePath);
    } catch (const EInOutError& E) {
      // Only the panel's list is lost; the checks below still have to run.
      Application().ShowException(E);
    }
  }
  try {
    CheckGameFolders();
  } catch (const EInOutError&) {
    // CheckFolders has already left its Failed outcome in Checked; the exception CheckGameFolders
    // makes of it carries only the error number, so Checked is what goes on.
    Outcome = Checked;
    throw EOutcome(Outcome);
  }
  Outcome = RegistryError.empty() ? TOutcome::Done("started")
                                  : TOutcome::Failed("read the registry", {}, 0, RegistryError);
}

// Takes a fresh look at each call and leaves Looked, the labels and the buttons alone, so
// FindGamePath can measure candidate folders with it before the folder check.
std::int32_t TForm1::FolderTotal(const std::string& Folder, std::uint8_t Mode, std::string* Found) {
  // A backup folder is judged from the game data folder above it: one
  // that links back to it holds no copy.
  std::string Game = Folder;
  if (Mode == 1) {
    while (!Game.empty() && (Game.back() == '\\' || Game.back() == '/'))
      Game.pop_back();
    Game = Game.substr(0, Game.find_last_of("\\/") + 1);
  }
  const TFolderLook Look(Game, Mode == 1 ? Folder : "", Memo1->Lines().Lines(), State.OrigSizes);
  if (Found)
    for (const TNamedFile& File : Look.Files)
      if (const THostFileInfo& Info = Mode == 1 ? File.Backup : File.Game;
          Info.Kind == THostFileInfo::File)
        *Found += Format(" %s %d,", File.Name.c_str(), CountedSize(Info));
  return Mode == 1 ? Look.BackupTotal() : Look.GameTotal();
}

bool TForm1::CheckFolder(const std::string& Folder, std::uint8_t Mode) {
  std::string Found; // for the log: each file's size
  const std::int32_t Total = FolderTotal(Folder, Mode, &Found);
  // The sets are told apart by the sum alone, not file by file. In mode 0 a total that fits
  // neither set leaves Label6 as it was.
  const bool English = Total == State.OrigTotal();
  if (Mode == 0) {
    if (English)
      Label6->SetCaption("Inst:EN");
    if (Total == State.CsTotal)
      Label6->SetCaption("Inst:CS");
  } else {
    Label7->SetCaption(English ? "Back:OK" : "Back:No");
  }
  HostLog(Format("checked %s:%s total %d: %s", Folder.c_str(), Found.c_str(), Total,
                 English                  ? "the English set"
                 : Total == State.CsTotal ? "the Czech set"
                                          : "neither set"));
  return English;
}

int TForm1::CheckFolders(const std::string& GameFolder, const std::string& BackupFolder) {
  const THostView View;
  // One look serves both folders, so the two totals and the split check rest on the same sizes; it
  // stays in Looked for ForecastInstall.
  Looked = std::make_shared<const TFolderLook>(GameFolder, BackupFolder, Memo1->Lines().Lines(),
                                               State.OrigSizes);
  const TFolderLook& Look = *Looked;
  // Reset before the early return below, so that a forecast from an earlier check cannot outlive
  // it; it also stands where the game folder lacks the English set.
  InstallForecast = TOutcome::Done("not offered");
  if (const THostFileInfo* Unreadable = Look.Unreadable()) {
    Label6->SetCaption("");
    Label7->SetCaption("");
    Button2->SetEnabled(false);
    Button6->SetEnabled(true);
    BackedUpFiles = 0;
    Checked = CannotLook(Look);
    HostLog("folder check " + Checked.Line());
    return Unreadable->Error;
  }
  Checked = TOutcome::Done("checked");
  BackedUpFiles = Look.EnglishBackedUp();
  const std::int32_t GameTotal = Look.GameTotal();
  const bool English = GameTotal == State.OrigTotal();
  const bool BackedUp = Look.BackupTotal() == State.OrigTotal();
  const bool Interrupted = !English && !BackedUp && Look.Interrupted();
  // Read before the captions below change, as Stale asks what the label said on entry. A leftover
  // "Inst:EN" is cleared once the total fits neither set and no split is found.
  const std::string Shown = Label6->Caption();
  if (English)
    Label6->SetCaption("Inst:EN");
  if (GameTotal == State.CsTotal)
    Label6->SetCaption("Inst:CS");
  if (Interrupted)
    Label6->SetCaption(InterruptedGameWord);
  // A word of an earlier check that no longer holds goes; an install's own
  // words stay.
  const bool Stale = Shown == "Inst:EN" || Shown == "Inst:CS" || Shown == InterruptedGameWord;
  if (!English && GameTotal != State.CsTotal && !Interrupted && Stale)
    Label6->SetCaption("");
  Label7->SetCaption(BackedUp ? "Back:OK" : Interrupted ? InterruptedBackupWord : "Back:No");
  // For the log, each folder as the single check shows it.
  for (const bool Backup : {false, true}) {
    std::string Found;
    for (const TNamedFile& File : Look.Files) {
      const THostFileInfo& Info = Backup ? File.Backup : File.Game;
      if (Info.Kind == THostFileInfo::File)
        Found += Format(" %s %d%s,", File.Name.c_str(), CountedSize(Info),
                        File.TwoNames() ? " (one file with both names)" : "");
    }
    const std::int32_t Total = Backup ? Look.BackupTotal() : GameTotal;
    HostLog(Format("checked %s:%s total %d: %s", (Backup ? BackupFolder : GameFolder).c_str(),
                   Found.c_str(), Total,
                   Total == State.OrigTotal() ? "the English set"
                   : Total == State.CsTotal   ? "the Czech set"
                                              : "neither set"));
  }
  if (Interrupted)
    HostLog("the English set is split between the two folders: Restore finishes the job");
  // A press that is certain to be refused says why at once.
  if (English) {
    InstallForecast =
        InstallRefusal(Look, GameFolder, BackupFolder, State, *BinList1->Items(), false);
    if (!InstallForecast.IsDone())
      HostLog("Install would be " + InstallForecast.Line());
  }
  Button2->SetEnabled(English);
  Button6->SetEnabled(BackedUp || Interrupted);
  return 0;
}

// Repeats the refusal test on the look the last check kept, so that check must have been on the
// folders in State. With no look, Button2 disabled or a refusal already known, the stored forecast
// is the answer and no listing is spent.
TOutcome TForm1::ForecastInstall() {
  if (!Looked || !Button2->Enabled() || !InstallForecast.IsDone())
    return InstallForecast;
  return InstallRefusal(*Looked, State.GameDataPath, State.BackupPath, State, *BinList1->Items(),
                        true);
}

void TForm1::CheckGameFolders() {
  // By the time this raises, CheckFolders has already set Checked, the labels and the buttons for
  // the unreadable folder.
  if (const int Error = CheckFolders(State.GameDataPath, State.BackupPath))
    throw EInOutError(Error);
}

std::int32_t FileSizeOf(const std::string& Name) {
  const std::int64_t Size = HostFindFirstSize(Name);
  if (Size < 0)
    return -1;
  // Only the low 32 bits are kept: 3000000000 bytes come out as -1294967296, and 4294967296 as 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Size & 0xFFFFFFFF));
}
