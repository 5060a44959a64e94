// Failed POSIX calls reach the user as the class library's I/O error texts,
// chosen by what went wrong, with Windows' numbers for the rest.

#include "host/posix/PosixErrors.h"

#include "components/SysUtils.h"
#include "host/posix/PosixHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string TextOf(int Errno) {
  return EInOutError(InOutCode(Errno)).Message();
}

TEST(PosixErrors, EachErrnoGetsTheTextOfItsMeaning) {
  const std::pair<int, const char*> Cases[] = {
      {ENOENT, "File not found"},
      {ENOTDIR, "Invalid filename"},
      {ENAMETOOLONG, "Invalid filename"},
      {EINVAL, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {EROFS, "File access denied"},
      {EISDIR, "File access denied"},
      {EBADF, "I/O error 6"},
      {ENOMEM, "I/O error 8"},
      {EXDEV, "I/O error 17"},
      {ENXIO, "I/O error 21"},
      {ENODEV, "I/O error 21"},
      {ETXTBSY, "I/O error 32"},
      {EWOULDBLOCK, "I/O error 33"},
      {ENOSPC, "I/O error 112"},
      {ENOTEMPTY, "I/O error 145"},
      {EBUSY, "I/O error 170"},
      {EEXIST, "I/O error 183"},
      {EFBIG, "I/O error 223"},
      {EINTR, "I/O error 995"},
      {EIO, "I/O error 1117"},
      {EDQUOT, "I/O error 1295"},
      {ELOOP, "I/O error 1921"},
      // No Windows counterpart: the general failure, never a number that
      // Windows gives another meaning.
      {EPIPE, "I/O error 31"},
      {ENOTSOCK, "I/O error 31"},
      {0, "I/O error 31"},
  };
  for (const auto& [Errno, Text] : Cases)
    EXPECT_EQ(TextOf(Errno), Text) << std::strerror(Errno);
}

// The folder panel's listing, failed for real.
TEST(PosixErrors, AFolderThatCannotBeListedSaysWhy) {
  TempFolder Temp;
  TPosixHost Host;
  // Nobody may pass through the temporary folder, not into Closed.
  fs::permissions(Temp.Path(), fs::perms::others_exec, fs::perm_options::add);
  WriteText(Temp / "File.txt", "");
  fs::create_directory(Temp / "Closed");
  fs::permissions(Temp / "Closed", fs::perms::owner_all);
  fs::create_symlink("LoopB", Temp / "LoopA");
  fs::create_symlink("LoopA", Temp / "LoopB");
  const std::string Base = Temp.Path().string() + "/";
  const std::pair<std::string, const char*> Cases[] = {
      // As FindFirstFile: a folder not there is a path not found.
      {Base + "Nowhere", "Invalid filename"},
      {Base + "File.txt/", "Invalid filename"},
      {Base + "LoopA/", "I/O error 1921"},
      {Base + "Closed", "File access denied"},
  };
  TUnprivileged AsNobody;
  if (!AsNobody.Ready())
    // Rights, not a missing program: a skip under CI too.
    GTEST_SKIP() << "cannot drop root rights";
  for (const auto& [Path, Text] : Cases) {
    try {
      Host.ListFolder(Path);
      ADD_FAILURE() << Path << " was listed";
    } catch (const EInOutError& E) {
      EXPECT_EQ(E.Message(), Text) << Path;
    }
  }
}

// The folder check's look at a name, failed for real, says why in the same texts.
TEST(PosixErrors, ANameThatCannotBeLookedAtSaysWhy) {
  TempFolder Temp;
  TPosixHost Host;
  fs::permissions(Temp.Path(), fs::perms::others_exec, fs::perm_options::add);
  fs::create_directory(Temp / "Closed");
  WriteText(Temp / "Closed" / "Qm2.dei", "");
  fs::permissions(Temp / "Closed", fs::perms::owner_all);
  fs::create_symlink("LoopB", Temp / "LoopA");
  fs::create_symlink("LoopA", Temp / "LoopB");
  const std::string Base = Temp.Path().string() + "/";
  const std::pair<std::string, const char*> Cases[] = {
      {Base + "Closed/Qm2.dei", "File access denied"},
      {Base + "LoopA/Qm2.dei", "I/O error 1921"},
  };
  TUnprivileged AsNobody;
  if (!AsNobody.Ready())
    // Rights, not a missing program: a skip under CI too.
    GTEST_SKIP() << "cannot drop root rights";
  for (const auto& [Path, Text] : Cases) {
    const THostFileInfo Info = Host.FileInfo(Path);
    EXPECT_EQ(Info.Kind, THostFileInfo::Unreadable) << Path;
    EXPECT_EQ(EInOutError(Info.Error).Message(), Text) << Path;
  }
  // As on Windows, a name longer than the system holds names nothing.
  EXPECT_EQ(Host.FileInfo(Base + std::string(300, 'n')).Kind, THostFileInfo::Missing);
}

} // namespace
