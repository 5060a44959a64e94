#pragma once

// The I/O error number a failed POSIX call stands for, in Windows' numbering,
// which the class library's I/O error texts and the Win32 host share.
int InOutCode(int Errno);
