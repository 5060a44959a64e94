#include "components/TApplication.h"

#include "components/SysUtils.h"

#include <gtest/gtest.h>

TEST(TApplication, TitleIsTheExeNameCutAtItsFirstStopWithTheRestInLowerCase) {
  const std::pair<const char*, const char*> Cases[] = {
      {"C:\\Hry\\Quelmar2CZ.exe", "Quelmar2cz"},
      {"/usr/local/bin/Quelmar2cz", "Quelmar2cz"},
      {"INSTALL.v2.EXE", "Install"},
      {"q", "q"},
      {"", ""},
  };
  for (const auto& [Path, Title] : Cases)
    EXPECT_EQ(TApplication::TitleFromExeName(Path), Title) << Path;
}

TEST(TApplication, ErrorBoxAddsAFullStopAfterALastCharacterAboveTheStop) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Cannot create file C:\\x\\Ftemp.txt", "Cannot create file C:\\x\\Ftemp.txt."},
      {"Invalid data type for 'Path'", "Invalid data type for 'Path'"},
      {"Stream write error", "Stream write error."},
      {"ends in a stop.", "ends in a stop."},
      {"ends in a dash-", "ends in a dash-"},
      {"I/O error 21", "I/O error 21."},
      {"", ""},
  };
  for (const auto& [Message, Text] : Cases)
    EXPECT_EQ(TApplication::ErrorBoxText(Message), Text) << Message;
}

TEST(TApplication, DispatchShowsWhatAHandlerThrowsAndGoesOn) {
  TApplication App;
  App.Title = "Quelmar2cz";
  std::string Shown, Title;
  App.ShowError = [&](const std::string& Text, const std::string& T) {
    Shown = Text;
    Title = T;
  };
  EXPECT_TRUE(App.Dispatch([] { throw EFCreateError("Cannot create file /x/Ftemp.txt"); }));
  EXPECT_EQ(Shown, "Cannot create file /x/Ftemp.txt.");
  EXPECT_EQ(Title, "Quelmar2cz");
  EXPECT_FALSE(App.Busy());
  bool Ran = false;
  EXPECT_TRUE(App.Dispatch([&] { Ran = true; }));
  EXPECT_TRUE(Ran);
}

TEST(TApplication, NoHandlerRunsInsideAnother) {
  TApplication App;
  bool InnerRan = false;
  bool Refused = false;
  App.Dispatch([&] { Refused = !App.Dispatch([&] { InnerRan = true; }); });
  EXPECT_TRUE(Refused);
  EXPECT_FALSE(InnerRan);
  EXPECT_FALSE(App.Busy());
}
