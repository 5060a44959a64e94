#include "host/Host.h"
#include "tests/support/HoldingChild.h"
#include "tests/support/OtherCopy.h"

TOtherCopy::TOtherCopy(const std::string& Folder)
    // What the child takes stays taken until it ends.
    : FChild(std::make_unique<THoldingChild>(
          [&] { return HostLockFolder(Folder).release() != nullptr; })) {
  FHolding = FChild->Holding();
}

TOtherCopy::~TOtherCopy() = default;

void TOtherCopy::LetGo() {
  FChild->LetGo();
}

void TOtherCopy::Kill() {
  FChild->Kill();
}
