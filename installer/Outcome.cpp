/*
 * Builds outcomes and puts them into words. Done, Refused and Failed fill in only the fields of
 * their kind; Line then joins whatever is set into one text, and FilesText and BecauseText supply
 * the pieces for a box's sentence. An error number of 0 means unknown and adds no words.
 */
#include "installer/Outcome.h"

#include <utility>

std::string TOutcome::Line() const {
  std::string Text;
  switch (Kind) {
  case TOutcomeKind::Done:
    Text = "done: " + What;
    break;
  case TOutcomeKind::Refused:
    Text = "refused (" + What + ")";
    break;
  case TOutcomeKind::Failed:
    Text = "failed (" + What + ")";
    break;
  }
  // A refusal "case twin" on files A and B with the note N reads "refused (case twin): A, B; N".
  for (std::size_t K = 0; K < Files.size(); ++K)
    Text += (K == 0 ? ": " : ", ") + Files[K];
  if (Error != 0)
    Text += " (" + ErrorText(Error) + ")";
  // Without a file or an error number, the box's text is all there is to tell.
  if (Files.empty() && Error == 0 && !Box.empty())
    Text += ": " + Box;
  for (const std::string& Note : Notes)
    Text += "; " + Note;
  return Text;
}

TOutcome TOutcome::Done(std::string What) {
  // Kind needs no setting, as a new TOutcome starts as Done.
  TOutcome Value;
  Value.What = std::move(What);
  return Value;
}

TOutcome TOutcome::Refused(std::string Rule, std::vector<std::string> Files, std::string Box) {
  TOutcome Value;
  Value.Kind = TOutcomeKind::Refused;
  Value.What = std::move(Rule);
  Value.Files = std::move(Files);
  Value.Box = std::move(Box);
  return Value;
}

TOutcome TOutcome::Failed(std::string Call, std::vector<std::string> Files, int Error,
                          std::string Box) {
  TOutcome Value;
  Value.Kind = TOutcomeKind::Failed;
  Value.What = std::move(Call);
  Value.Files = std::move(Files);
  Value.Error = Error;
  Value.Box = std::move(Box);
  return Value;
}

std::string FilesText(const std::vector<std::string>& Files) {
  std::string Text;
  for (const std::string& File : Files)
    Text += (Text.empty() ? "" : ", ") + File;
  return Text;
}

std::string BecauseText(int Error) {
  // Tested here as well as in ErrorText, or 0 would leave empty brackets.
  return Error == 0 ? std::string() : " (" + ErrorText(Error) + ")";
}

std::string ErrorText(int Error) {
  return Error == 0 ? std::string() : EInOutError(Error).what();
}
