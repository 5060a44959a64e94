// The two authoring actions, reachable only from buttons the window never shows.

#include "components/SysUtils.h"
#include "host/Host.h"
#include "installer/AccentMaps.h"
#include "installer/TForm1.h"

#include <vector>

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
  std::vector<std::uint8_t> Block(64 * 1024);
  const TByteMap& Map = AdjustMap();
  for (;;) {
    const std::int64_t Count =
        HostReadBytes(Source, Block.data(), static_cast<std::int64_t>(Block.size()));
    if (Count <= 0)
      break;
    for (std::int64_t I = 0; I < Count; ++I)
      Block[static_cast<std::size_t>(I)] = Map[Block[static_cast<std::size_t>(I)]];
    HostWriteBytes(Target, Block.data(), Count);
  }
  HostCloseFile(Source);
  HostCloseFile(Target);
}

void TForm1::Button8Click(TObject*) {
  Memo1->Lines().Clear();
  const std::string TempPath = HostExeFolder() + "Ftemp.txt";
  TBinCollection& Items = *BinList1->Items();
  for (int K = 0; K < Items.Count(); ++K) {
    TBinCItem& Item = *Items.ItemAt(K);
    TMemoryStream& Data = *Item.ItemData();
    HostWriteStreamFile(TempPath, Data, Data.Size());
    const std::int32_t Expected = K < 6 ? State.CsSizes[static_cast<std::size_t>(K)] : 0;
    State.HeaderLen = FileSizeOf(TempPath) - Expected;
    Memo1->Lines().Add(Item.binName() + " " + std::to_string(State.HeaderLen));
  }
}
