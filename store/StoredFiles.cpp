#include "store/StoredFiles.h"

#include "components/TFiler.h"

void LoadStoredFiles(TBinList& List) {
  for (const TStoredRecord& Stored : StoredRecords()) {
    TBinCItem* Item = List.Items()->Add();
    Item->Setbin(nullptr);
    Item->Setbinsize(static_cast<std::int32_t>(Stored.RecordSize - 4));
    Item->SetbinName(Stored.binName);
    Item->SetFileName(Stored.FileName);
    // The records are the program's own data: kept where they lie, copied only if changed.
    TPropertyView Loader("ResData", Stored.Record, Stored.RecordSize, true);
    Item->DefineProperties(Loader);
  }
  for (int I = 0; I < List.Items()->Count(); ++I)
    List.Items()->ItemAt(I)->Setbin(List.Owner());
}
