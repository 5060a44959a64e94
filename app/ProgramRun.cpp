#include "app/ProgramRun.h"

#include "app/DesktopEntry.h"
#include "components/SysUtils.h"
#include "components/TApplication.h"
#include "host/Host.h"
#include "host/HostEnvironment.h"
#include "host/InstallLog.h"
#include "installer/OneCopy.h"
#include "installer/PrefixChoice.h"

namespace {

const char* const ProgramName = "Quelmar2cz";

// The prefix --prefix named, which the host's own account of its choice does not know.
std::string GivenPrefix;
// The run's first error box: from the start-up, why the registry named no game folder.
std::string StartUpError;

std::string PrefixInUse() {
  return GivenPrefix.empty() ? HostPrefixInUse() : GivenPrefix + " (given with --prefix)";
}

bool IsRelative(const std::string& Path) {
  return !Path.empty() && Path[0] != '/' && Path[0] != '\\' &&
         !(Path.size() >= 2 && Path[1] == ':');
}

// A folder named on the command line, absolute (the panel moves the
// current folder) and without a separator at its end.
std::string GivenFolder(const std::string& Folder) {
  std::string Path = Folder;
  if (IsRelative(Path)) {
    const std::string Current = HostCurrentFolder();
    const char Separator = Current.rfind('/', 0) == 0 ? '/' : '\\';
    Path = Current +
           (Current.empty() || Current.back() == Separator ? "" : std::string(1, Separator)) + Path;
  }
  while (Path.size() > 1 && (Path.back() == '/' || Path.back() == '\\') &&
         Path[Path.size() - 2] != ':')
    Path.pop_back();
  return Path;
}

std::string HowFound(const TForm1& Form) {
  if (!Form.State.GivenGamePath.empty())
    return "given with --game-dir";
  if (!Form.State.GamePath.empty())
    return "from the registry";
  if (StartUpError.rfind("Invalid data type", 0) == 0)
    return "the registry's value is of the wrong type";
  if (StartUpError.rfind("Failed to get data", 0) == 0)
    return "the registry's value cannot be read";
  return "none in the registry";
}

bool GameFound(const TForm1& Form) {
  return !Form.State.GamePath.empty() && Form.Looked &&
         Form.Looked->GameFolder().Kind == THostFileInfo::Folder;
}

// Why a game folder that was named is no use; empty when it is.
std::string NoDataWhy(const TForm1& Form) {
  if (Form.State.GamePath.empty() || GameFound(Form))
    return "";
  if (HostFileInfo(Form.State.GameDataPath).TooLong)
    return "its path is too long for this system";
  return "it holds no game data folder (" + HostDisplayPath(Form.State.GameDataPath) +
         " is missing)";
}

// A path the program was given as the user's system writes it; one given
// in another form (the registry's Windows path on Linux) in both.
std::string BothForms(const std::string& Path) {
  const std::string Shown = HostDisplayPath(Path);
  return Shown == Path ? Path : Path + " = " + Shown;
}

std::string StatusWords(const TForm1& Form) {
  return Form.Label6->Caption() + " " + Form.Label7->Caption();
}

// The five files of one folder with their sizes, "-" for one missing, as
// the folder check saw them.
std::string FolderReport(const TFolderLook& Look, const std::string& Title,
                         const std::string& Folder, bool Backup) {
  std::string Text = Title + ": " + HostDisplayPath(Folder) + "\n";
  for (const TNamedFile& File : Look.Files) {
    const THostFileInfo& Info = Backup ? File.Backup : File.Game;
    const std::string Size =
        Info.Kind == THostFileInfo::File ? Format("%d", CountedSize(Info)) : "-";
    Text += Format("  %-10s %10s\n", File.Name.c_str(), Size.c_str());
  }
  return Text;
}

std::string StatusReport(TForm1& Form) {
  std::string Text;
  if (const std::string Prefix = PrefixInUse(); !Prefix.empty())
    Text += "Wine prefix: " + Prefix + "\n";
  Text +=
      "Game folder: " +
      (Form.State.GamePath.empty() ? std::string("not found") : BothForms(Form.State.GamePath)) +
      " (" + HowFound(Form) + ")\n";
  if (const std::string Why = NoDataWhy(Form); !Why.empty())
    Text += "  " + Why + "\n";
  if (GameFound(Form)) {
    Text += FolderReport(*Form.Looked, "Game files", Form.State.GameDataPath, false);
    Text += FolderReport(*Form.Looked, "Backup", Form.State.BackupPath, true);
  }
  Text += "Status: " + StatusWords(Form) + "\n";
  Text += std::string("Install ") + (Form.Button2->Enabled() ? "offered" : "not offered") +
          ", Restore " + (Form.Button6->Enabled() ? "offered" : "not offered") + "\n";
  if (const TOutcome Forecast = Form.ForecastInstall();
      Form.Button2->Enabled() && !Forecast.IsDone())
    Text += "Install would be " + Forecast.Line() + ":\n  " +
            TApplication::ErrorBoxText(Forecast.Box) + "\n";
  if (!Form.Checked.IsDone())
    Text += "Check " + Form.Checked.Line() + "\n";
  return Text;
}

// The status texts the window shows after an action.
std::string ShownTexts(const TForm1& Form) {
  std::string Text;
  for (const TLabel* Label : {Form.Label5, Form.Label6, Form.Label7})
    if (!Label->Caption().empty())
      Text += Label->Caption() + "\n";
  return Text;
}

// Clicks Button as the user would, and renders the handler's outcome.
int RunButton(TForm1& Form, TButton& Button, const std::string& Name, TConsole& Console) {
  // Said where the user reads it and where support does.
  const auto Refuse = [&](const std::string& Text, int Code) {
    Console.Err(Text + "\n");
    HostLog(Text);
    return Code;
  };
  if (!GameFound(Form))
    return Refuse("No game folder: " + Form.Label1->Caption(), ExitNoGame);
  if (!Button.Enabled())
    return Refuse(Name + " is not offered for these files (" + StatusWords(Form) +
                      "); nothing was changed.",
                  ExitNotOffered);
  Application().Dispatch([&] { Button.Click(); });
  Console.Out(ShownTexts(Form));
  const TOutcome& Outcome = Form.Outcome;
  switch (Outcome.Kind) {
  case TOutcomeKind::Done:
    return ExitDone;
  case TOutcomeKind::Refused:
    Console.Err(Name + " was " + Outcome.Line() + "; nothing was changed.\n");
    return Outcome.What == FolderBusyRule ? ExitFolderBusy : ExitRefused;
  case TOutcomeKind::Failed:
    break;
  }
  Console.Err(Name + " did not succeed: " + Outcome.Line() + ".\n");
  return ExitFailed;
}

const char* ActionName(TCommandAction Action) {
  switch (Action) {
  case TCommandAction::Window:
    return "the window";
  case TCommandAction::Status:
    return "--status";
  case TCommandAction::Install:
    return "--install";
  case TCommandAction::Restore:
    return "--restore";
  case TCommandAction::ListPrefixes:
    return "--list-prefixes";
  default:
    return "other";
  }
}

// Every prefix found, where it came from, and which hold the game.
int ListPrefixes(TForm1& Form, TConsole& Console) {
  const std::vector<THostPrefix> Prefixes = GamePrefixes(Form);
  if (Prefixes.empty()) {
    Console.Err("No Wine prefix found.\n");
    return ExitNoGame;
  }
  bool Game = false;
  for (const THostPrefix& Prefix : Prefixes) {
    Console.Out(Prefix.Path + "\n  " + Prefix.Label + (Prefix.Explicit ? ", chosen" : "") +
                (Prefix.HoldsGame ? ", holds the game" : "") + "\n");
    Game = Game || Prefix.HoldsGame;
  }
  return Game ? ExitDone : ExitNoGame;
}

} // namespace

const char* ProgramVersion() {
  return Q2_VERSION;
}

std::string NoWindowMessage(const std::string& Why) {
  return std::string(ProgramName) + ": cannot open the window: " + Why + "; " + ProgramName +
         " --help lists what runs without one.\n";
}

void PrepareRun(TForm1& Form, const TCommandLine& Line) {
  InstallLog().Open(HostStateFolder().empty() ? "" : HostStateFolder() + ProgramName + "/");
  const std::string Words = CommandWords(Line);
  HostLog(std::string("== ") + ProgramName + " " + ProgramVersion() + ", " +
          (Line.Action == TCommandAction::Window ? "the window" : "command line") +
          (Words.empty() ? "" : ": " + Words));
  GivenPrefix.clear();
  if (!Line.Prefix.empty()) {
    GivenPrefix = GivenFolder(Line.Prefix);
    HostUsePrefix(GivenPrefix);
  }
  if (!Line.GameDir.empty())
    Form.State.GivenGamePath = GivenFolder(Line.GameDir);
  HostLog(std::string("action: ") + ActionName(Line.Action));
}

void StartRun(TForm1& Form) {
  StartUpError.clear();
  auto Shown = std::move(Application().ShowError);
  Application().ShowError = [Shown](const std::string& Text, const std::string& Title) {
    if (StartUpError.empty())
      StartUpError = Text;
    HostLog("error box: " + Text);
    if (Shown)
      Shown(Text, Title);
  };
  Application().Dispatch([&] { Form.OnCreate(&Form); });
  HostLog("start-up " + Form.Outcome.Line());
  // After the start-up, which may have chosen among several prefixes.
  if (const std::string Prefix = PrefixInUse(); !Prefix.empty())
    HostLog("Wine prefix: " + Prefix);
  const std::string Why = NoDataWhy(Form);
  HostLog("game folder: " + (Form.State.GamePath.empty() ? "-" : Form.State.GamePath) + " (" +
          HowFound(Form) + (Why.empty() ? "" : ", " + Why) + ")");
}

void FinishRun(TForm1& Form, int ExitCode) {
  HostLog("final status: " + Form.Label5->Caption() + " / " + Form.Label6->Caption() + " / " +
          Form.Label7->Caption());
  HostLog(Format("exit status %d", ExitCode));
}

// Code, or a failure where not all of the output got written.
int OutputChecked(int Code, TConsole& Console) {
  const std::string Why = Console.OutError ? Console.OutError() : "";
  if (Why.empty())
    return Code;
  Console.Err(std::string(ProgramName) + ": cannot write the output: " + Why + "\n");
  return Code == ExitDone ? ExitFailed : Code;
}

int RunAction(const TCommandLine& Line, TConsole& Console) {
  switch (Line.Action) {
  case TCommandAction::Usage:
    Console.Err(std::string(ProgramName) + ": " + Line.Problem + "\n" + CommandUsage(ProgramName));
    return ExitUsage;
  case TCommandAction::Help:
    Console.Out(CommandHelp(ProgramName));
    return OutputChecked(ExitDone, Console);
  case TCommandAction::Version:
    Console.Out(std::string(ProgramName) + " " + ProgramVersion() + "\n");
    return OutputChecked(ExitDone, Console);
  case TCommandAction::InstallDesktopEntry:
    return OutputChecked(InstallDesktopEntry(Console.Out, Console.Err) ? ExitDone : ExitCannotWrite,
                         Console);
  default:
    break;
  }

  Application().ShowError = [&Console](const std::string& Text, const std::string&) {
    Console.Err("Error: " + Text + "\n");
  };
  // One run looks at the game's folders as one handler does: each is read
  // once, for the start-up and the job alike. What the job decides on it
  // looks at afresh, once it holds the game folder.
  const THostView View;
  TForm1 Form(nullptr);
  PrepareRun(Form, Line);
  StartRun(Form);
  int Result = ExitDone;
  switch (Line.Action) {
  case TCommandAction::Status:
    Console.Out(StatusReport(Form));
    Result = GameFound(Form) ? ExitDone : ExitNoGame;
    break;
  case TCommandAction::Install:
    if (Line.NoAccents && Form.CheckBox1->Checked())
      Application().Dispatch([&] { Form.CheckBox1->Click(); });
    Result = RunButton(Form, *Form.Button2, "Install", Console);
    break;
  case TCommandAction::Restore:
    Result = RunButton(Form, *Form.Button6, "Restore", Console);
    break;
  case TCommandAction::ListPrefixes:
    Result = ListPrefixes(Form, Console);
    break;
  default:
    break;
  }
  Result = OutputChecked(Result, Console);
  FinishRun(Form, Result);
  Application().ShowError = nullptr;
  InstallLog().Close();
  return Result;
}
