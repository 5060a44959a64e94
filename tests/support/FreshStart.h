#pragma once

// How the fault matrices judge the program started anew after a run: it
// must tell the truth about both folders, and the button it offers must
// reach a complete state within two presses, losing nothing on the way.

#include "installer/TForm1.h"
#include "tests/support/GamePrefix.h"
#include "tests/support/MatrixSets.h"

#include <gtest/gtest.h>
#include <string>

// Fresh is a session of the matrix's own (Form, Errors, Click) started on
// Prefix's folders after the run. Gives whether the button on offer led to
// a complete state; an Install still offered then must lose nothing either.
template <class TFresh>
bool JudgeFreshStart(const GamePrefix& Prefix, TFresh& Fresh, const std::string& Where) {
  const TFileSet Data = FileSetIn(Prefix.Data());
  const TFileSet Backup = FileSetIn(Prefix.Backup());
  const bool English = Data == Sets().English;
  const bool Czech = Data == Sets().Accented || Data == Sets().Plain;
  const bool BackedUp = Backup == Sets().English;
  bool Split = !English && !BackedUp;
  bool OnlyBackedUp = false;
  for (std::size_t K = 0; K < 5; ++K) {
    Split = Split && (Data[K] == Sets().English[K] || Backup[K] == Sets().English[K]);
    OnlyBackedUp = OnlyBackedUp || Data[K] != Sets().English[K];
  }
  Split = Split && OnlyBackedUp;

  const std::string Before = Picture(Prefix);
  TForm1& F = *Fresh.Form;
  EXPECT_TRUE(Fresh.Errors.empty()) << Where;
  EXPECT_EQ(F.Label6->Caption(), English ? "Inst:EN"
                                 : Czech ? "Inst:CS"
                                 : Split ? InterruptedGameWord
                                         : "")
      << Where << ": " << Before;
  EXPECT_EQ(F.Button2->Enabled(), English) << Where;
  EXPECT_EQ(F.Label7->Caption(), BackedUp ? "Back:OK"
                                 : Split  ? InterruptedBackupWord
                                          : "Back:No")
      << Where << ": " << Before;
  EXPECT_EQ(F.Button6->Enabled(), BackedUp || Split) << Where << ": " << Before;

  // The button on offer, Restore first, pressed until the game is whole.
  int Presses = 0;
  while (!Complete(Prefix) && Presses < 2) {
    TButton* Offered = F.Button6->Enabled()   ? F.Button6
                       : F.Button2->Enabled() ? F.Button2
                                              : nullptr;
    if (!Offered)
      break;
    Fresh.Click(Offered);
    ++Presses;
    EXPECT_EQ(CountLost(Prefix), 0) << Where << ", then pressed " << Offered->Name();
  }
  const bool Reached = Complete(Prefix);
  if (F.Button2->Enabled()) {
    Fresh.Click(F.Button2);
    EXPECT_EQ(CountLost(Prefix), 0) << Where << ", then installed";
    EXPECT_TRUE(Complete(Prefix)) << Where << ", then installed: " << Picture(Prefix);
  }
  EXPECT_TRUE(Fresh.Errors.empty()) << Where << ": " << Fresh.Errors.front();
  return Reached;
}
