#pragma once

#include <QString>
#include <string>

// Puts the program's own face in for Times New Roman where the system has
// no real one (a face that fontconfig only matches for it does not count):
// once, after the application object is made and before any widget.
void InstallQtFonts();

// The family that draws the face a control asks for.
QString QtFamilyFor(const std::string& Name);
