/*
 * Drives the controls without a window, by calling their methods and counting what their callbacks
 * report. A control's constructor argument is its owner, which frees it, while SetParent sets the
 * panel it sits in. Visibility and covering depend on that parent, lookup by name on the owner.
 */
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
  // Only this click counts: the second finds the button disabled, the third its panel hidden.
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
  // Add, Clear and the first SetCaption give one notice each; setting the same caption again gives
  // none.
  EXPECT_EQ(Changes, 3);
  // The list is empty by now, so an index past the end reads as empty text.
  EXPECT_EQ(Memo->Lines()[6], "");
}

TEST(TCheckBox, AUserClickFlipsTheTickBeforeTheHandlerRuns) {
  TForm Form(nullptr);
  auto* Box = new TCheckBox(&Form);
  Box->SetChecked(true);
  // Starts as true, so the test also fails if the handler never runs.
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
  // The owner must forget a component deleted early, or deleting the form would free it twice.
  delete Label;
  EXPECT_EQ(Form->FindComponent("Label1"), nullptr);
  delete Form;
}

TEST(TForm, AShownPanelCoversWhatLiesWhollyUnderIt) {
  TForm Form(nullptr);
  auto* Panel = new TGroupBox(&Form);
  Panel->SetBounds(10, 10, 100, 50);
  const auto Make = [&](TControl* Control, int Left, int Top, int Width, int Height) {
    Control->SetBounds(Left, Top, Width, Height);
    return Control;
  };
  TControl* Inside = Make(new TButton(&Form), 20, 20, 30, 20);
  // Same rectangle as the panel: touching edges still count as covered.
  TControl* Edges = Make(new TLabel(&Form), 10, 10, 100, 50);
  // Spans 100 to 130, but the panel ends at 110.
  TControl* Across = Make(new TCheckBox(&Form), 100, 20, 30, 20);
  TControl* Held = Make(new TButton(&Form), 0, 0, 20, 20);
  // A panel does not cover its own children.
  Held->SetParent(Panel);
  // A wide control of another kind hides nothing.
  Make(new TMemo(&Form), 0, 0, 500, 500);
  TControl* UnderTheMemo = Make(new TButton(&Form), 200, 200, 10, 10);

  const std::pair<const TControl*, bool> Shown[] = {
      {Inside, true}, {Edges, true},  {Across, false},
      {Held, false},  {Panel, false}, {UnderTheMemo, false},
  };
  for (const auto& [Control, Covered] : Shown)
    EXPECT_EQ(Form.Covered(*Control), Covered) << Control->Left() << "," << Control->Top();
  Panel->SetVisible(false);
  for (const auto& [Control, Covered] : Shown)
    EXPECT_FALSE(Form.Covered(*Control)) << Control->Left() << "," << Control->Top();
}
