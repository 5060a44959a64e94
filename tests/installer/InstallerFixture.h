#pragma once

#include "components/TApplication.h"
#include "installer/TForm1.h"
#include "tests/support/FaultHost.h"
#include "tests/support/GamePrefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A game prefix, an executable folder of the test's own, a fault host over
// the real one, and the window built but not yet started.
class InstallerTest : public ::testing::Test {
protected:
  InstallerTest() : Host(ExeFolder.Path().string() + "/") {
    Application().ShowError = [this](const std::string& Text, const std::string&) {
      Errors.push_back(Text);
    };
  }
  ~InstallerTest() override {
    Application().ShowError = nullptr;
    HostSetUiPump(nullptr);
    std::error_code Ignored;
    std::filesystem::current_path(FSavedFolder, Ignored);
  }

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

  std::filesystem::path FSavedFolder = std::filesystem::current_path();
  GamePrefix Prefix;
  TempFolder ExeFolder;
  TFaultHost Host;
  std::unique_ptr<TForm1> Form;
  std::vector<std::string> Errors;
};

// The bytes of the five files in Folder, by name.
inline std::vector<std::vector<std::uint8_t>> FilesIn(const std::filesystem::path& Folder) {
  std::vector<std::vector<std::uint8_t>> Files;
  for (const char* Name : GamePrefix::Names)
    Files.push_back(std::filesystem::exists(Folder / Name) ? ReadBytes(Folder / Name)
                                                           : std::vector<std::uint8_t>{});
  return Files;
}
