#pragma once

#include "components/TObject.h"

#include <string>
#include <vector>

class TFiler;

// Owner-frees-owned, as the class library does: a component frees the
// components it owns, the last first.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  const std::vector<TComponent*>& Components() const { return FComponents; }
  TComponent* FindComponent(const std::string& AName) const;

  // Declares extra stored properties to the form loader and saver.
  virtual void DefineProperties(TFiler& Filer);

private:
  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FComponents;
};
