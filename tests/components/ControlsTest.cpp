#include "components/Forms.h"
#include "components/StdCtrls.h"

#include <gtest/gtest.h>

TEST(TControl, ClickRunsOnlyWhileShowingAndEnabled) {
  TForm Form(nullptr);
  auto* Panel = new TGroupBox(&Form);
  auto* Button = new TButton(&Form);
  Button->SetParent(Panel);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  Button->Click();
  Button->SetEnabled(false);
  Button->Click();
  Button->SetEnabled(true);
  Panel->SetVisible(false);
  Button->Click();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Button->Showing());
}

TEST(TControl, ChangesReachTheFrontEnd) {
  TForm Form(nullptr);
  auto* Memo = new TMemo(&Form);
  int Changes = 0;
  Memo->OnChanged = [&] { ++Changes; };
  Memo->Lines().Add("Qm2.dei");
  Memo->Lines().Clear();
  Memo->SetCaption("x");
  Memo->SetCaption("x");
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Memo->Lines()[6], "");
}

TEST(TCheckBox, AUserClickFlipsTheTickBeforeTheHandlerRuns) {
  TForm Form(nullptr);
  auto* Box = new TCheckBox(&Form);
  Box->SetChecked(true);
  bool SeenTicked = true;
  Box->OnClick = [&](TObject*) { SeenTicked = Box->Checked(); };
  Box->Click();
  EXPECT_FALSE(SeenTicked);
}

TEST(TComponent, OwnerFreesWhatItOwnsAndFindsItByName) {
  auto* Form = new TForm(nullptr);
  auto* Label = new TLabel(Form);
  Label->SetName("Label1");
  EXPECT_EQ(Form->FindComponent("Label1"), Label);
  EXPECT_EQ(Form->FindComponent("Label2"), nullptr);
  delete Label;
  EXPECT_EQ(Form->FindComponent("Label1"), nullptr);
  delete Form;
}
