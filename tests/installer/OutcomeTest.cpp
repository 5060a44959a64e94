// The one line an outcome gives the log and the command line.

#include "installer/Outcome.h"

#include <gtest/gtest.h>

TEST(Outcome, OneLineTellsTheKindTheReasonTheFilesAndTheSystemsWords) {
  TOutcome SetAside = TOutcome::Done("installed");
  // Done is given only the reason here, so the note is set on the value afterwards. The line puts
  // it last, after a semicolon: "done: installed" becomes "done: installed; set aside as ...".
  SetAside.Notes = {"set aside as C:\\G\\data\\game\\Orig_en\\Qm2.dei.odlozeny"};
  // Where files are named, the box text stays out of the line, so "Box" appears in no expected
  // string. An error code adds the system's words in brackets after the files.
  const struct {
    TOutcome Outcome;
    const char* Line;
  } Cases[] = {
      {TOutcome::Done("restored"), "done: restored"},
      {SetAside, "done: installed; set aside as C:\\G\\data\\game\\Orig_en\\Qm2.dei.odlozeny"},
      {TOutcome::Refused("two names differing only in case",
                         {"C:\\G\\data\\game\\Qm2.dei", "C:\\G\\data\\game\\game.dlg"}, "Box"),
       "refused (two names differing only in case): C:\\G\\data\\game\\Qm2.dei, "
       "C:\\G\\data\\game\\game.dlg"},
      {TOutcome::Failed("move", {"C:\\G\\data\\game\\Qm2.min"}, 5, "Box"),
       "failed (move): C:\\G\\data\\game\\Qm2.min (File access denied)"},
      // Nothing else to name: the box's own text.
      {TOutcome::Failed("read the registry", {}, 0, "Invalid data type for 'Path'"),
       "failed (read the registry): Invalid data type for 'Path'"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Case.Outcome.Line(), Case.Line);
}

TEST(Outcome, TheBoxSentenceNamesEveryFile) {
  EXPECT_EQ(FilesText({"C:\\a"}), "C:\\a");
  EXPECT_EQ(FilesText({"C:\\a", "C:\\b"}), "C:\\a, C:\\b");
  EXPECT_EQ(BecauseText(0), "");
  // The expected text is built with ErrorText itself, so this pins only the leading space and the
  // brackets around the system's words. Code 0 adds nothing, not even empty brackets.
  EXPECT_EQ(BecauseText(112), " (" + ErrorText(112) + ")");
}

TEST(Outcome, RaisedItShowsTheBoxAndKeepsTheValue) {
  try {
    throw EOutcome(TOutcome::Refused("a file is in use", {"C:\\a"}, "Hru nejprve ukončete"));
  } catch (const Exception& E) {
    // The catch is by reference to the base class. Caught by value, the exception would be sliced
    // and the cast below could not find the outcome.
    EXPECT_STREQ(E.what(), "Hru nejprve ukončete");
    const auto* Raised = dynamic_cast<const EOutcome*>(&E);
    ASSERT_NE(Raised, nullptr);
    EXPECT_EQ(Raised->Outcome.Files, (std::vector<std::string>{"C:\\a"}));
  }
}
