#include "gui/qt/QtErrorBox.h"

#include "components/TApplication.h"
#include "gui/font/EmbeddedFont.h"
#include "gui/qt/QtConvert.h"
#include "gui/qt/QtFonts.h"

#include <QPointer>

std::unique_ptr<QMessageBox> MakeErrorBox(const std::string& Text, const std::string& Title,
                                          QWidget* Parent) {
  auto Box = std::make_unique<QMessageBox>(QMessageBox::Critical, ToQString(Title), ToQString(Text),
                                           QMessageBox::Ok, Parent);
  // Paths may hold '<' or '&'; the text is shown as it is.
  Box->setTextFormat(Qt::PlainText);
  // The window's face at the box's own size; its label and button take it.
  QFont Font = Box->font();
  Font.setFamily(QtFamilyFor(DesignFontName));
  Box->setFont(Font);
  return Box;
}

namespace {

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> Window;
  return Window;
}

} // namespace

void InstallQtErrorBox(QWidget* Parent) {
  SetQtErrorBoxOwner(Parent);
  Application().ShowError = [](const std::string& Text, const std::string& Title) {
    // Before the window is first shown (an error in the start-up) the box
    // stands on its own.
    QWidget* Shown = Owner() && Owner()->isVisible() ? Owner().data() : nullptr;
    MakeErrorBox(Text, Title, Shown)->exec();
  };
}

void SetQtErrorBoxOwner(QWidget* Parent) {
  Owner() = Parent;
}
