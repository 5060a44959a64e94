#include "gui/qt/QtConvert.h"

#include "gui/qt/QtFonts.h"

QString ToQString(const std::string& Text) {
  return QString::fromStdString(Text);
}

std::string ToStdString(const QString& Text) {
  return Text.toStdString();
}

QFont ToQFont(const TFont& Font) {
  QFont Result(QtFamilyFor(Font.Name));
  Result.setPixelSize(Font.Height);
  // Hinted to whole pixels, as Windows draws the design's face: captions
  // keep the widths the layout was made for, and each glyph is rendered
  // once rather than once per sub-pixel position.
  Result.setHintingPreference(QFont::PreferFullHinting);
  return Result;
}

std::optional<QColor> ToQColor(TColor Color) {
  if ((Color & 0xFF000000) == 0x80000000)
    return std::nullopt;
  return QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}
