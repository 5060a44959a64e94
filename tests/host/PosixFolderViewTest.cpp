// Inside a view the host answers from what it read of each folder once;
// after every change of its own it must answer as a host that maps each
// path afresh from the disk.

#include "components/SysUtils.h"
#include "host/PosixHost.h"
#include "tests/support/TempFolder.h"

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
  const std::vector<std::string> Probes = {"\\data\\game\\",
                                           "\\data\\game\\Qm2.dei",
                                           "\\data\\game\\Qm2.dem",
                                           "\\data\\game\\qm2.DEM",
                                           "\\data\\game\\Orig_en\\",
                                           "\\data\\game\\ORIG_EN\\",
                                           "\\data\\game\\Orig_en\\Qm2.dei",
                                           "\\DATA\\GAME\\Orig_EN\\Qm2.dem",
                                           "\\data\\game\\new.txt"};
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
      {"a file written",
       [](THost& H, const std::string& R) {
         HostByteFile File;
         H.CreateOrTruncate(File, R + "\\data\\game\\NEW.txt");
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
  };
  TPosixHost Viewed;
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
    for (const char* Listing : {"\\data\\game\\", "\\data\\GAME", "\\data\\game\\orig_en\\"})
      EXPECT_EQ(Listed(Viewed, Root + Listing), Listed(Fresh, Root + Listing))
          << Step.What << ": " << Listing;
  }
  Viewed.CloseView();
}

// A move to another file system that copied the file but could not remove
// the source fails with the file under both names; the view shows both.
TEST(PosixFolderView, AFailedMoveThatLeftBothNamesIsSeenAsTheDiskHasIt) {
  class TSourceStays : public TPosixCalls {
  public:
    int RenameNoReplace(const char*, const char*) override { return Refuse(EXDEV); }
    int Unlink(const char* Path) override {
      return std::string(Path).find(".partial") == std::string::npos ? Refuse(EACCES)
                                                                     : TPosixCalls::Unlink(Path);
    }

  private:
    static int Refuse(int Error) {
      errno = Error;
      return -1;
    }
  };
  TempFolder Folder;
  const std::string Root = Folder.Path().string();
  fs::create_directories(Folder.Path() / "game" / "Orig_en");
  WriteBytes(Folder.Path() / "game" / "Qm2.dei", {1, 2, 3});
  TSourceStays Calls;
  TPosixHost Viewed;
  Viewed.UseCalls(&Calls);
  Viewed.OpenView();
  ASSERT_FALSE(Viewed.RenameFile(Root + "\\game\\Qm2.dei", Root + "\\game\\Orig_en\\Qm2.dei"));
  TPosixHost Fresh;
  for (const char* Listing : {"\\game\\", "\\game\\orig_en\\"})
    EXPECT_EQ(Listed(Viewed, Root + Listing), Listed(Fresh, Root + Listing)) << Listing;
  const THostFileInfo Seen = Viewed.FileInfo(Root + "\\GAME\\ORIG_EN\\QM2.DEI");
  EXPECT_EQ(Seen.Kind, THostFileInfo::File);
  Viewed.CloseView();
}

// A relative name follows the current folder even inside a view.
TEST(PosixFolderView, ARelativeNameFollowsTheCurrentFolder) {
  TempFolder Folder;
  fs::create_directories(Folder.Path() / "one" / "data");
  fs::create_directories(Folder.Path() / "two" / "data");
  WriteBytes(Folder.Path() / "one" / "data" / "Qm2.dei", {1});
  const fs::path Saved = fs::current_path();
  TPosixHost Viewed;
  Viewed.OpenView();
  ASSERT_TRUE(Viewed.SetCurrentFolder((Folder.Path() / "one").string()));
  EXPECT_EQ(Viewed.FileInfo("data\\Qm2.dei").Kind, THostFileInfo::File);
  ASSERT_TRUE(Viewed.SetCurrentFolder((Folder.Path() / "two").string()));
  EXPECT_EQ(Viewed.FileInfo("data\\Qm2.dei").Kind, THostFileInfo::Missing);
  Viewed.CloseView();
  fs::current_path(Saved);
}
