/* The file work of an install or a restore done by hand in a process of its
   own, for InstallBench to time the program's --install and --restore
   against: what safety needs and no more.
   ByHandJob install <data folder> <five sizes>: the five files looked at,
   one unsorted pass over the folder's names for names twice over in other
   letters, each stored file written under a temporary name and flushed, the
   backup folder made, five renames into it that never replace, the backup
   looked at, five renames into place.
   ByHandJob restore <data folder>: both folders looked at, each English
   file renamed in place of the stored one. */

#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* const Names[5] = {"Qm2.dei", "Qm2.dem", "Qm2.min", "Qm2.msg", "game.dlg"};
static char Bytes[1 << 17];

static int Install(const char* Data, char** Sizes) {
  char Path[4096], Other[4096];
  struct stat Info;
  for (int K = 0; K < 5; ++K) {
    snprintf(Path, sizeof Path, "%s/%s", Data, Names[K]);
    if (stat(Path, &Info) != 0)
      return 1;
  }
  DIR* Folder = opendir(Data);
  if (!Folder)
    return 1;
  int Twins = 0;
  for (struct dirent* Entry; (Entry = readdir(Folder));)
    for (int K = 0; K < 5; ++K)
      Twins += strcasecmp(Entry->d_name, Names[K]) == 0 && strcmp(Entry->d_name, Names[K]) != 0;
  closedir(Folder);
  if (Twins)
    return 1;
  for (int K = 0; K < 5; ++K) {
    const size_t Size = (size_t)atol(Sizes[K]);
    snprintf(Path, sizeof Path, "%s/%s.new", Data, Names[K]);
    const int Fd = open(Path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 || Size > sizeof Bytes || write(Fd, Bytes, Size) != (ssize_t)Size || fsync(Fd) != 0 ||
        close(Fd) != 0)
      return 1;
  }
  snprintf(Path, sizeof Path, "%s/Orig_en", Data);
  if (mkdir(Path, 0777) != 0)
    return 1;
  for (int K = 0; K < 5; ++K) {
    snprintf(Path, sizeof Path, "%s/%s", Data, Names[K]);
    snprintf(Other, sizeof Other, "%s/Orig_en/%s", Data, Names[K]);
    if (renameat2(AT_FDCWD, Path, AT_FDCWD, Other, RENAME_NOREPLACE) != 0)
      return 1;
  }
  for (int K = 0; K < 5; ++K) {
    snprintf(Other, sizeof Other, "%s/Orig_en/%s", Data, Names[K]);
    if (stat(Other, &Info) != 0)
      return 1;
  }
  for (int K = 0; K < 5; ++K) {
    snprintf(Path, sizeof Path, "%s/%s.new", Data, Names[K]);
    snprintf(Other, sizeof Other, "%s/%s", Data, Names[K]);
    if (rename(Path, Other) != 0)
      return 1;
  }
  return 0;
}

static int Restore(const char* Data) {
  char Path[4096], Other[4096];
  struct stat Info;
  for (int K = 0; K < 5; ++K) {
    snprintf(Path, sizeof Path, "%s/%s", Data, Names[K]);
    snprintf(Other, sizeof Other, "%s/Orig_en/%s", Data, Names[K]);
    if (stat(Path, &Info) != 0 || stat(Other, &Info) != 0)
      return 1;
  }
  for (int K = 0; K < 5; ++K) {
    snprintf(Path, sizeof Path, "%s/%s", Data, Names[K]);
    snprintf(Other, sizeof Other, "%s/Orig_en/%s", Data, Names[K]);
    if (rename(Other, Path) != 0)
      return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 8 && strcmp(argv[1], "install") == 0)
    return Install(argv[2], argv + 3);
  if (argc == 3 && strcmp(argv[1], "restore") == 0)
    return Restore(argv[2]);
  fprintf(stderr, "usage: ByHandJob install <data folder> <five sizes> | restore <data folder>\n");
  return 2;
}
