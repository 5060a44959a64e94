// Inside a view the host answers from what it read of each folder once;
// after every change of its own it must answer as a host that maps each
// path afresh from the disk.

#include "components/SysUtils.h"
#include "host/posix/PosixHost.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/RefusingCalls.h"
#include "tests/support/SyscallCount.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;

namespace {

// What a folder lists, in byte order; nothing where it cannot be listed.
std::optional<std::vector<THostEntry>> Listed(THost& Host, const std::string& Folder) {
  try {
    std::vector<THostEntry> Entries = Host.ListFolder(Folder);
    std::sort(Entries.begin(), Entries.end(),
              [](const THostEntry& A, const THostEntry& B) { return A.Name < B.Name; });
    return Entries;
  } catch (const EInOutError&) {
    return std::nullopt;
  }
}

// How many of each name a folder holds in any case; nothing where it cannot be listed.
std::optional<std::vector<int>> Counted(THost& Host, const std::string& Folder,
                                        const std::vector<std::string>& Names) {
  try {
    return Host.NameCounts(Folder, Names);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
}

struct TStep {
  const char* What;
  std::function<bool(THost&, const std::string& Root)> Do;
};

} // namespace

TEST(PosixFolderView, AnswersAsTheDiskAfterEachOfTheHostsOwnChanges) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  fs::create_directories(Folder.Path() / "Data" / "Game");
  WriteBytes(Folder.Path() / "Data" / "Game" / "QM2.DEI", {1, 2, 3});
  WriteBytes(Folder.Path() / "Data" / "Game" / "Qm2.dem", {4});
  WriteBytes(Folder.Path() / "Data" / "Game" / "qm2.dem", {5, 6});
  // A link is listed as what it leads to.
  fs::create_directory_symlink("..", Folder.Path() / "Data" / "Game" / "Up");
  // The names asked about, in the spellings a handler uses.
  const std::vector<std::string> Probes = {
      "\\data\\game\\",          "\\data\\game\\Qm2.dei",          "\\data\\game\\Qm2.dem",
      "\\data\\game\\qm2.DEM",   "\\data\\game\\qm2.dem",          "\\data\\game\\Orig_en\\",
      "\\data\\game\\ORIG_EN\\", "\\data\\game\\Orig_en\\Qm2.dei", "\\DATA\\GAME\\Orig_EN\\Qm2.dem",
      "\\data\\game\\new.txt"};
  // The moves' calls, one of which may do its work and then say no.
  TRefusingCalls Calls;
  Calls.Root = Root;
  const std::vector<TStep> Steps = {
      {"nothing yet", [](THost&, const std::string&) { return true; }},
      {"the backup folder made",
       [](THost& H, const std::string& R) {
         return H.CreateFolder(R + "\\data\\game\\Orig_en\\");
       }},
      {"a file moved into it",
       [](THost& H, const std::string& R) {
         return H.RenameFile(R + "\\data\\game\\Qm2.dei", R + "\\DATA\\game\\orig_en\\Qm2.dei");
       }},
      {"the exact spelling of a twin moved",
       [](THost& H, const std::string& R) {
         return H.RenameFile(R + "\\data\\game\\Qm2.dem", R + "\\data\\game\\ORIG_EN\\Qm2.dem");
       }},
      {"a move that fails, as the target is there",
       [](THost& H, const std::string& R) {
         return !H.RenameFile(R + "\\data\\game\\qm2.dem", R + "\\data\\game\\Orig_en\\QM2.DEM");
       }},
      {"a link to a folder moved into it",
       [](THost& H, const std::string& R) {
         return H.RenameFile(R + "\\data\\game\\Up", R + "\\data\\game\\Orig_en\\Up");
       }},
      {"a folder made in it and moved out",
       [](THost& H, const std::string& R) {
         return H.CreateFolder(R + "\\data\\game\\Orig_en\\Sub\\") &&
                H.RenameFile(R + "\\data\\game\\Orig_en\\Sub", R + "\\data\\game\\Sub");
       }},
      {"a folder made in it, looked into and moved out",
       [](THost& H, const std::string& R) {
         return H.CreateFolder(R + "\\data\\game\\Orig_en\\Deep\\") &&
                H.FileInfo(R + "\\data\\game\\Orig_en\\Deep\\Inner").Kind ==
                    THostFileInfo::Missing &&
                H.RenameFile(R + "\\data\\game\\Orig_en\\Deep", R + "\\data\\game\\Deep");
       }},
      {"a file written",
       [](THost& H, const std::string& R) {
         HostByteFile File;
         H.CreateOrTruncate(File, R + "\\data\\game\\NEW.txt");
         return File.IsOpen();
       }},
      {"a file written again, spelled otherwise",
       [](THost& H, const std::string& R) {
         HostByteFile File;
         H.CreateOrTruncate(File, R + "\\data\\game\\new.TXT");
         return File.IsOpen();
       }},
      {"a file put in place of another",
       [](THost& H, const std::string& R) {
         return H.MoveReplacing(R + "\\data\\game\\Orig_en\\Qm2.dei", R + "\\data\\game\\new.txt");
       }},
      {"no folder put in a file's place",
       [](THost& H, const std::string& R) {
         return !H.MoveReplacing(R + "\\data\\game\\ORIG_EN", R + "\\data\\game\\new.txt");
       }},
      {"a file removed",
       [](THost& H, const std::string& R) { return H.RemoveFile(R + "\\data\\game\\qm2.dem"); }},
      {"a move that said no once it was done",
       [&](THost& H, const std::string& R) {
         Calls.Fail = "renameat2 Data/Game/NEW.txt Data/Game/Orig_en/Moved.txt";
         Calls.FailDone = true;
         return !H.RenameFile(R + "\\data\\game\\new.txt",
                              R + "\\data\\game\\orig_en\\Moved.txt") &&
                Calls.Fail.empty();
       }},
  };
  TPosixHost Viewed;
  Viewed.UseCalls(&Calls);
  Viewed.OpenView();
  for (const TStep& Step : Steps) {
    ASSERT_TRUE(Step.Do(Viewed, Root)) << Step.What;
    TPosixHost Fresh;
    for (const std::string& Probe : Probes) {
      const THostFileInfo Seen = Viewed.FileInfo(Root + Probe);
      const THostFileInfo OnDisk = Fresh.FileInfo(Root + Probe);
      EXPECT_EQ(Seen.Kind, OnDisk.Kind) << Step.What << ": " << Probe;
      EXPECT_EQ(Seen.Index, OnDisk.Index) << Step.What << ": " << Probe;
    }
    for (const std::string& Probe : Probes)
      EXPECT_EQ(Viewed.FileExistsAsSpelled(Root + Probe), Fresh.FileExistsAsSpelled(Root + Probe))
          << Step.What << ": " << Probe;
    const std::vector<std::string> Names = {"qm2.dem", "QM2.DEI", "new.txt", "orig_en", "Up"};
    for (const char* Listing : {"\\data\\game\\", "\\data\\GAME", "\\data\\game\\orig_en\\",
                                "\\data\\game\\Orig_en\\Deep\\", "\\data\\game\\Deep\\"}) {
      EXPECT_EQ(Listed(Viewed, Root + Listing), Listed(Fresh, Root + Listing))
          << Step.What << ": " << Listing;
      EXPECT_EQ(Counted(Viewed, Root + Listing, Names), Counted(Fresh, Root + Listing, Names))
          << Step.What << ": " << Listing;
    }
  }
  Viewed.CloseView();
}

// What a view read is kept only while it is open: before and after, and in
// the next view, the host sees what others changed meanwhile.
TEST(PosixFolderView, OnlyAnOpenViewKeepsWhatItRead) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  WriteBytes(Folder.Path() / "Qm2.dei", {1, 2, 3});
  const auto Respell = [&](const char* From, const char* To) {
    fs::rename(Folder.Path() / From, Folder.Path() / To);
  };
  TPosixHost Host;
  EXPECT_EQ(Host.FileInfo(Root + "\\qm2.dei").Kind, THostFileInfo::File);
  Respell("Qm2.dei", "QM2.DEI");
  EXPECT_EQ(Host.FileInfo(Root + "\\qm2.dei").Kind, THostFileInfo::File) << "no view open";
  Host.OpenView();
  EXPECT_EQ(Host.FileInfo(Root + "\\qm2.dei").Kind, THostFileInfo::File);
  Host.CloseView();
  Respell("QM2.DEI", "Qm2.DEI");
  Host.OpenView();
  EXPECT_EQ(Host.FileInfo(Root + "\\qm2.dei").Kind, THostFileInfo::File) << "the next view";
  Host.CloseView();
}

// A relative path follows the current folder, which a handler may change.
TEST(PosixFolderView, ARelativePathFollowsTheCurrentFolder) {
  TempFolder Folder;
  fs::create_directories(Folder.Path() / "A" / "data");
  fs::create_directories(Folder.Path() / "B" / "data");
  WriteBytes(Folder.Path() / "A" / "data" / "Qm2.dei", {1});
  WriteBytes(Folder.Path() / "B" / "data" / "QM2.DEI", {1, 2});
  TScopedCurrentFolder Here(Folder.Path() / "A");
  TPosixHost Host;
  Host.OpenView();
  EXPECT_EQ(Host.FileInfo("data\\qm2.dei").Size, 1);
  ASSERT_TRUE(Host.SetCurrentFolder((Folder.Path() / "B").string()));
  EXPECT_EQ(Host.FileInfo("data\\qm2.dei").Size, 2);
  Host.CloseView();
}

// A name is looked at as spelled; the folder's names are read only for one
// missing as spelled, once for the view, and serve every later question.
TEST(PosixFolderView, AFolderIsListedOnlyForANameMissingAsSpelledAndOnce) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  fs::create_directories(Folder.Path() / "data" / "game");
  for (const char* Name : {"Qm2.dei", "Qm2.dem", "game.dlg"})
    WriteBytes(Folder.Path() / "data" / "game" / Name, {1});
  for (int K = 0; K < 3000; ++K)
    WriteBytes(Folder.Path() / "data" / "game" / ("other-" + std::to_string(K)), {});
  const auto Listings = [&](const std::function<void(THost&)>& Asks) {
    const auto Count = CountSyscalls([&] {
      TPosixHost Host;
      Host.OpenView();
      Asks(Host);
      Host.CloseView();
    });
    const auto Found = Count ? Count->ByName.find("getdents64") : decltype(Count->ByName.end()){};
    return !Count ? -1 : Found == Count->ByName.end() ? 0 : Found->second;
  };
  const std::string Game = Root + "\\data\\game\\";
  const int Present = Listings([&](THost& Host) {
    for (const char* Name : {"Qm2.dei", "Qm2.dem", "game.dlg"}) {
      Host.FileInfo(Game + Name);
      Host.FileExists(Game + Name);
    }
    Host.FileExistsAsSpelled(Game + "Qm2.dei.new");
  });
  if (Present < 0)
    GTEST_SKIP() << "no exact count of the calls here (no tracing, or a sanitizer's own calls)";
  EXPECT_EQ(Present, 0);
  const int Once = Listings([&](THost& Host) { Host.FileInfo(Game + "QM2.DEI"); });
  EXPECT_GT(Once, 2) << "a listing of one call would not tell one from two";
  const int Everything = Listings([&](THost& Host) {
    EXPECT_EQ(Host.FileInfo(Game + "QM2.DEI").Kind, THostFileInfo::File);
    EXPECT_EQ(Host.FileInfo(Game + "Orig_en").Kind, THostFileInfo::Missing);
    EXPECT_TRUE(Host.CreateFolder(Game + "Orig_en"));
    EXPECT_EQ(Host.NameCounts(Game, {"qm2.dei", "ORIG_EN"}), (std::vector<int>{1, 1}));
    EXPECT_EQ(Host.ListFolder(Game).size(), 3004u);
    EXPECT_FALSE(Host.FileExists(Game + "ORIG_EN\\Qm2.dei"));
  });
  EXPECT_EQ(Everything, Once);
}

// Only the last name as spelled: its folders are found as ever, in any case.
TEST(PosixFolderView, AFileExistsAsSpelledOnlyUnderItsOwnSpelling) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  fs::create_directories(Folder.Path() / "Data" / "Sub");
  WriteBytes(Folder.Path() / "Data" / "Qm2.dei.new", {1});
  fs::create_symlink("Qm2.dei.new", Folder.Path() / "Data" / "Link.new");
  struct TCase {
    std::string Path;
    bool Found;
  };
  const std::vector<TCase> Cases = {
      {"\\Data\\Qm2.dei.new", true},
      {"\\DATA\\Qm2.dei.new", true},
      {"\\Data\\QM2.DEI.NEW", false},
      {"\\Data\\Sub", false},
      {"\\Data\\Link.new", true},
      {"\\Missing\\Qm2.dei.new", false},
      {"\\Data\\", false},
  };
  for (const bool Viewed : {false, true}) {
    TPosixHost Host;
    if (Viewed)
      Host.OpenView();
    for (const TCase& Case : Cases)
      EXPECT_EQ(Host.FileExistsAsSpelled(Root + Case.Path), Case.Found)
          << Case.Path << (Viewed ? " in a view" : "");
    if (Viewed)
      Host.CloseView();
  }
}

// Whatever the order of the looks, and whatever each asks, a view answers as
// the disk: a folder reached in two spellings, a link to a file and one to
// a folder, each looked at first in a view of its own by each kind of look.
TEST(PosixFolderView, EachKindOfLookAnswersAsTheDiskInAnyOrder) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  fs::create_directories(Folder.Path() / "game" / "Orig_en");
  WriteBytes(Folder.Path() / "game" / "Qm2.dei", {1, 2});
  WriteBytes(Folder.Path() / "game" / "Orig_en" / "Qm2.dei", {1, 2, 3});
  fs::create_symlink("Qm2.dei", Folder.Path() / "game" / "File.lnk");
  fs::create_directory_symlink("Orig_en", Folder.Path() / "game" / "Folder.lnk");
  // The game folder first, so that each folder in it is found among its names.
  const std::vector<std::string> Probes = {
      "\\game\\Qm2.dei",          "\\game\\ORIG_EN\\Qm2.dei",
      "\\game\\Orig_en\\Qm2.dei", "\\game\\orig_en\\",
      "\\game\\Orig_en",          "\\game\\File.lnk",
      "\\game\\Folder.lnk",       "\\game\\FOLDER.LNK\\qm2.DEI",
      "\\game\\Qm2.dei",          "\\GAME\\qm2.dei"};
  struct TLook {
    const char* What;
    std::function<std::string(THost&, const std::string&)> Ask;
  };
  const std::vector<TLook> Looks = {
      {"FileInfo",
       [](THost& H, const std::string& P) {
         const THostFileInfo Info = H.FileInfo(P);
         return std::to_string(Info.Kind) + " " + std::to_string(Info.Size) + " " +
                std::to_string(Info.Index) + (Info.Link ? " link" : "");
       }},
      {"FileExists",
       [](THost& H, const std::string& P) { return std::to_string(H.FileExists(P)); }},
      {"FolderExists",
       [](THost& H, const std::string& P) { return std::to_string(H.FolderExists(P)); }},
      {"FindFirstSize",
       [](THost& H, const std::string& P) { return std::to_string(H.FindFirstSize(P)); }},
  };
  for (const TLook& Look : Looks) {
    TPosixHost Viewed;
    Viewed.OpenView();
    for (const std::string& Probe : Probes) {
      TPosixHost Fresh;
      EXPECT_EQ(Look.Ask(Viewed, Root + Probe), Look.Ask(Fresh, Root + Probe))
          << Look.What << ": " << Probe;
    }
    Viewed.CloseView();
  }
}

// A name another program took away after the view read the folder is
// missing, not found for ever in what was read.
TEST(PosixFolderView, ANameGoneSinceTheListingIsMissing) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  WriteBytes(Folder.Path() / "Qm2.dei", {1});
  TPosixHost Host;
  Host.OpenView();
  ASSERT_EQ(Host.ListFolder(Root + "\\").size(), 1u);
  fs::remove(Folder.Path() / "Qm2.dei");
  // Asked again, too: what was found is kept, not looked for again and again.
  for (int Round = 0; Round < 2; ++Round) {
    EXPECT_EQ(Host.FileInfo(Root + "\\Qm2.dei").Kind, THostFileInfo::Missing);
    EXPECT_EQ(Host.FileInfo(Root + "\\QM2.DEI").Kind, THostFileInfo::Missing);
  }
  Host.CloseView();
}

// The program's own files change the disk through the same place: a view
// that read their folder sees each change.
TEST(PosixFolderView, TheProgramsOwnFilesAreSeenToo) {
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  const std::vector<TStep> Steps = {
      {"its folders made",
       [](THost& H, const std::string& R) { return H.MakeOwnFolders(R + "/state/Quelmar2cz"); }},
      {"a log opened",
       [](THost& H, const std::string& R) {
         HostByteFile File;
         H.OpenOwnAppending(File, R + "/state/Quelmar2cz/install.log");
         return File.IsOpen();
       }},
      {"the log put in another's place",
       [](THost& H, const std::string& R) {
         return H.ReplaceOwnFile(R + "/state/Quelmar2cz/install.log",
                                 R + "/state/Quelmar2cz/install.log.1");
       }},
      {"the old log removed",
       [](THost& H, const std::string& R) {
         return H.RemoveOwnFile(R + "/state/Quelmar2cz/install.log.1");
       }},
  };
  TPosixHost Viewed;
  Viewed.OpenView();
  for (const TStep& Step : Steps) {
    // Read before each change, so that the view holds what the change alters.
    for (const char* Listing : {"/", "/state/", "/state/Quelmar2cz/"})
      Listed(Viewed, Root + Listing);
    ASSERT_TRUE(Step.Do(Viewed, Root)) << Step.What;
    TPosixHost Fresh;
    for (const char* Listing : {"/", "/state/", "/state/Quelmar2cz/"})
      EXPECT_EQ(Listed(Viewed, Root + Listing), Listed(Fresh, Root + Listing))
          << Step.What << ": " << Listing;
    EXPECT_EQ(Viewed.FileInfo(Root + "/state/Quelmar2cz/install.log").Kind,
              Fresh.FileInfo(Root + "/state/Quelmar2cz/install.log").Kind)
        << Step.What;
  }
  Viewed.CloseView();
}
