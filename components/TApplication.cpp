/*
 * Derives the program title, runs handlers one at a time and turns their exceptions into error box
 * texts.
 */
#include "components/TApplication.h"

#include "components/Utf8.h"

// For "C:\Apps\MyTool.v2.exe" the result is "Mytool".
std::string TApplication::TitleFromExeName(const std::string& ExePath) {
  const std::size_t Slash = ExePath.find_last_of("\\/:");
  std::string Name = Slash == std::string::npos ? ExePath : ExePath.substr(Slash + 1);
  Name = Name.substr(0, Name.find('.'));
  if (Name.empty())
    return Name;
  std::size_t First = 0;
  Utf8Next(Name, First);
  return Name.substr(0, First) + Utf8LowerCase(std::string_view(Name).substr(First));
}

std::string TApplication::ErrorBoxText(const std::string& Message) {
  // The unsigned comparison makes bytes from 0x80 up, as in accented UTF-8 letters, count as above
  // '.'. "Done!" gets no stop, as '!' is 33 and '.' is 46.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
    return Message + ".";
  return Message;
}

bool TApplication::Dispatch(const std::function<void()>& Handler) {
  if (FDepth > 0)
    return false;
  ++FDepth;
  try {
    Handler();
  } catch (const std::exception& E) {
    // Lowered before the error box opens, so handlers can be dispatched while it shows.
    --FDepth;
    ShowException(E);
    return true;
  }
  --FDepth;
  return true;
}

void TApplication::ShowException(const std::exception& E) {
  LastError = ErrorBoxText(E.what());
  if (ShowError)
    ShowError(LastError, Title);
}

TApplication& Application() {
  static TApplication Instance;
  return Instance;
}
