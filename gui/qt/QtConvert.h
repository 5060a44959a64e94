#pragma once

#include "components/Graphics.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <string>

// The models hold UTF-8 text, pixel font heights and 0x00BBGGRR colours.

QString ToQString(const std::string& Text);
std::string ToStdString(const QString& Text);
QFont ToQFont(const TFont& Font);
// No colour for a system colour: the style's own stands in for it.
std::optional<QColor> ToQColor(TColor Color);
