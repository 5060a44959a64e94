// The two authoring actions, reachable only from buttons the window never shows.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/ByteCopy.h"
#include "installer/TForm1.h"

void TForm1::Button1Click(TObject*) {
  Memo1->Lines().Clear();
  const std::string SourcePath = HostExeFolder() + "qm2_3_dem.txt";
  const std::string TargetPath = HostExeFolder() + "qm2.dem";
  if (!HostFileExists(SourcePath))
    return;
  HostByteFile Source;
  HostByteFile Target;
  HostOpenExisting(Source, SourcePath);
  // Opened, never created: the converted text is appended to an existing file.
  HostOpenExisting(Target, TargetPath);
  HostSeek(Target, HostFileLength(Target));
  CopyBytes(Source, Target, &AdjustMap());
  HostCloseFile(Source);
  HostCloseFile(Target);
}

void TForm1::Button8Click(TObject*) {
  Memo1->Lines().Clear();
  const std::string TempPath = HostExeFolder() + "Ftemp.txt";
  TBinCollection& Items = *BinList1->Items();
  for (int K = 0; K < Items.Count(); ++K) {
    WriteItemToTemp(K, TempPath);
    Memo1->Lines().Add(Items.ItemAt(K)->binName() + " " + std::to_string(State.HeaderLen));
  }
}
