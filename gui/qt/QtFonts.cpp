#include "gui/qt/QtFonts.h"

#include "gui/font/EmbeddedFont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

namespace {

bool Installed = false;

// The family drawn for the design's face; empty while it is the system's own.
QString& StandIn() {
  static QString Family;
  return Family;
}

} // namespace

void InstallQtFonts() {
  if (Installed)
    return;
  Installed = true;
  if (QFontDatabase::families().contains(DesignFontName, Qt::CaseInsensitive))
    return;
  const std::span<const std::uint8_t> Data = EmbeddedFontData();
  // The bytes live in the program for its whole run: Qt reads them where they are.
  const int Id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
      reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size())));
  const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
  if (!Families.isEmpty())
    StandIn() = Families.front();
}

QString QtFamilyFor(const std::string& Name) {
  if (Name == DesignFontName && !StandIn().isEmpty())
    return StandIn();
  return QString::fromStdString(Name);
}
