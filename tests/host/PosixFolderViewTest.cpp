// Inside a view the host answers from what it read of each folder once;
// after every change of its own it must answer as a host that maps each
// path afresh from the disk.

#include "host/PosixHost.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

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
  }
  Viewed.CloseView();
}
