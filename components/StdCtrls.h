/*
 * Simple controls built over TControl. SetAlignment, a SetChecked that alters the tick and edits
 * to a memo's lines all call Changed, while SetAutoSize and SetReadOnly only store their value.
 * Button, memo and check box turn the tab stop on in their constructors; label and group box leave
 * it as TControl sets it.
 */
#pragma once

#include "components/Controls.h"
#include "components/TStrings.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
public:
  using TControl::TControl;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

private:
  bool FAutoSize = true;
  TAlignment FAlignment = TAlignment::taLeftJustify;
};

class TButton : public TControl {
public:
  explicit TButton(TComponent* AOwner) : TControl(AOwner) { SetTabStop(true); }
};

class TMemo : public TControl {
public:
  explicit TMemo(TComponent* AOwner);
  TStrings& Lines() { return FLines; }
  const TStrings& Lines() const { return FLines; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

private:
  // The memo's constructor hooks OnChange here; assigning another callback through Lines() ends
  // the calls to Changed.
  TStrings FLines;
  bool FReadOnly = false;
};

class TCheckBox : public TControl {
public:
  explicit TCheckBox(TComponent* AOwner) : TControl(AOwner) { SetTabStop(true); }
  bool Checked() const { return FChecked; }
  // Set at design time; raises no click.
  void SetChecked(bool Value);
  // What a user's click does: flips the tick, then runs OnClick.
  void Click() override;

private:
  bool FChecked = false;
};

class TGroupBox : public TControl {
public:
  using TControl::TControl;
};
