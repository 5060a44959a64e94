#include "host/posix/PosixErrors.h"

#include <cerrno>

// By meaning, not by value: errno 4 (EINTR) is not Windows' error 4 (too many
// open files). Where Windows has a clear counterpart its number is used, so
// "I/O error %d" reads the same on both hosts; the rest become
// ERROR_GEN_FAILURE rather than an errno value Windows would read otherwise.
int InOutCode(int Errno) {
  switch (Errno) {
  case ENOENT:
    return 2; // ERROR_FILE_NOT_FOUND
  case ENOTDIR:
  case ENAMETOOLONG:
  case EINVAL: // a name the file system refuses (FAT, ntfs-3g)
    return 3;  // ERROR_PATH_NOT_FOUND, "Invalid filename"
  case EMFILE:
  case ENFILE:
    return 4; // ERROR_TOO_MANY_OPEN_FILES
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR: // Windows refuses a folder opened as a file the same way
    return 5;  // ERROR_ACCESS_DENIED
  case EBADF:
    return 6; // ERROR_INVALID_HANDLE
  case ENOMEM:
    return 8; // ERROR_NOT_ENOUGH_MEMORY
  case EXDEV:
    return 17; // ERROR_NOT_SAME_DEVICE
  case ENXIO:
  case ENODEV:
#ifdef ENOMEDIUM
  case ENOMEDIUM:
#endif
    return 21; // ERROR_NOT_READY
  case ETXTBSY:
    return 32; // ERROR_SHARING_VIOLATION
  case EWOULDBLOCK:
    return 33; // ERROR_LOCK_VIOLATION
  case ENOSPC:
    return 112; // ERROR_DISK_FULL
  case ENOTEMPTY:
    return 145; // ERROR_DIR_NOT_EMPTY
  case EBUSY:
    return 170; // ERROR_BUSY
  case EEXIST:
    return 183; // ERROR_ALREADY_EXISTS
  case EFBIG:
    return 223; // ERROR_FILE_TOO_LARGE
  case EINTR:
    return 995; // ERROR_OPERATION_ABORTED
  case EIO:
    return 1117; // ERROR_IO_DEVICE
  case EDQUOT:
    return 1295; // ERROR_DISK_QUOTA_EXCEEDED
  case ELOOP:
    return 1921; // ERROR_CANT_RESOLVE_FILENAME
  default:
    return 31; // ERROR_GEN_FAILURE
  }
}
