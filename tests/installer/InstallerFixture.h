#pragma once

#include "installer/TForm1.h"
#include "tests/support/GameTest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The window built on a game prefix but not yet started.
class InstallerTest : public GameTest {
protected:
  // Builds the window and runs its start-up, as the program entry does.
  TForm1& Start() {
    Form = std::make_unique<TForm1>(nullptr);
    Run([&] { Form->OnCreate(Form.get()); });
    return *Form;
  }
  // A user's click on Control, through the one way handlers run.
  void Click(TControl* Control) {
    Run([&] { Control->Click(); });
  }
  void Run(const std::function<void()>& Handler) { Application().Dispatch(Handler); }

  std::vector<std::uint8_t> StoredFile(int K) {
    TMemoryStream* Data = Form->BinList1->Items()->ItemAt(K)->ItemData();
    const auto* Bytes = static_cast<const std::uint8_t*>(Data->Memory());
    return std::vector<std::uint8_t>(Bytes + 4, Bytes + Data->Size());
  }
  std::filesystem::path Temp() const { return ExeFolder / "Ftemp.txt"; }

  std::unique_ptr<TForm1> Form;
};

// The bytes of the five files in Folder, by name.
inline std::vector<std::vector<std::uint8_t>> FilesIn(const std::filesystem::path& Folder) {
  std::vector<std::vector<std::uint8_t>> Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(std::filesystem::exists(Folder / Name) ? ReadBytes(Folder / Name)
                                                           : std::vector<std::uint8_t>{});
  return Files;
}

// A handler's outcome of Kind concerning Files, and the one error box it
// showed, which names each of them.
inline void ExpectShown(const std::vector<std::string>& Errors, const TOutcome& Outcome,
                        TOutcomeKind Kind, const std::vector<std::string>& Files) {
  EXPECT_EQ(Outcome.Kind, Kind) << Outcome.Line();
  EXPECT_EQ(Outcome.Files, Files);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], TApplication::ErrorBoxText(Outcome.Box));
  for (const std::string& File : Files)
    EXPECT_NE(Errors[0].find(File), std::string::npos) << File << " not in: " << Errors[0];
}

// What the start-up shows when the registry gave no usable path.
inline void ExpectStartUpWentOnWithoutAPath(const TForm1& F) {
  EXPECT_EQ(F.State.GamePath, "");
  EXPECT_EQ(F.State.CsTotal, 154812);
  EXPECT_EQ(F.State.OrigTotal(), 169843);
  EXPECT_EQ(F.Label1->Caption(), NotFound);
  // With both totals set, an empty folder is not taken for an installed one.
  EXPECT_EQ(F.Label6->Caption(), "");
  EXPECT_EQ(F.Label7->Caption(), "Back:No");
  EXPECT_FALSE(F.Button2->Enabled());
  EXPECT_FALSE(F.Button6->Enabled());
}
