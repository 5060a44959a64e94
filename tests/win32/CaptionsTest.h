#pragma once

// The test program's own switch: measure every caption of the window in
// this process, at its system density, and write what does not fit to a file.
inline constexpr const wchar_t* MeasureCaptionsSwitch = L"--measure-captions";
int MeasureCaptions(int Dpi, const wchar_t* ReportPath);
