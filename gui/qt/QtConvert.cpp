#include "gui/qt/QtConvert.h"

QString ToQString(const std::string& Text) {
  return QString::fromStdString(Text);
}

std::string ToStdString(const QString& Text) {
  return Text.toStdString();
}

QFont ToQFont(const TFont& Font) {
  QFont Result(ToQString(Font.Name));
  Result.setPixelSize(Font.Height);
  return Result;
}

std::optional<QColor> ToQColor(TColor Color) {
  if ((Color & 0xFF000000) == 0x80000000)
    return std::nullopt;
  return QColor(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}
