#pragma once

// What one handler came to: done, refused before anything changed, or
// failed. The window, the command line and the log only render it.

#include "components/SysUtils.h"

#include <string>
#include <vector>

enum class TOutcomeKind { Done, Refused, Failed };

struct TOutcome {
  TOutcomeKind Kind = TOutcomeKind::Done;
  // Done: what was done; Refused: the rule; Failed: the call.
  std::string What;
  // The files it concerns, as the host shows them.
  std::vector<std::string> Files;
  // Failed: the system's error, as an I/O error number; 0 when unknown.
  int Error = 0;
  // Refused and Failed: what the error box tells the player, in Czech.
  std::string Box;
  // What was done on the way that the player may look for (a file set aside).
  std::vector<std::string> Notes;

  bool IsDone() const { return Kind == TOutcomeKind::Done; }
  // One line for the log and the command line: "refused (case twin): C:\...".
  std::string Line() const;

  static TOutcome Done(std::string What);
  static TOutcome Refused(std::string Rule, std::vector<std::string> Files, std::string Box);
  static TOutcome Failed(std::string Call, std::vector<std::string> Files, int Error,
                         std::string Box);
};

// Carries a refusal or a failure out of a handler to the front end's error
// box, which shows Box.
class EOutcome : public Exception {
public:
  explicit EOutcome(TOutcome Value) : Exception(Value.Box), Outcome(std::move(Value)) {}
  TOutcome Outcome;
};

// The system's words for an I/O error number, empty for 0.
std::string ErrorText(int Error);
// Files for a box's sentence, one after the other.
std::string FilesText(const std::vector<std::string>& Files);
// " (the system's words)" for a box's sentence, empty for 0.
std::string BecauseText(int Error);
