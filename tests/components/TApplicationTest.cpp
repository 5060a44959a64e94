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
      // Every letter after the first, in any alphabet; the first as it is.
      {"ČEŠTINA.EXE", "Čeština"},
      {"C:\\Hry\\ŽLUŤOUČKÝ KŮŇ.exe", "Žluťoučký kůň"},
      {"čEŠTINA.EXE", "čeština"},
      {"/opt/ÉCOLE", "École"},
      {"ÅNGSTRÖM.exe", "Ångström"},
      {"ŐRÜLT ĄĘŁŃŚŹŻ.exe", "Őrült ąęłńśźż"},
      {"STRAẞE.exe", "Straße"},
      {"ΑΘΗΝΑ.exe", "Αθηνα"},
      {"МОСКВА.exe", "Москва"},
      // Bytes that are not UTF-8 (octal, so that no letter joins the escape)
      // stay as they are, the letters around them change: Windows-1250 "ČEŠTINA",
      // a cut sequence, an overlong form, a surrogate, a code past the last.
      {"\310E\251TINA.EXE", "\310e\251tina"},
      {"QUEL\304", "Quel\304"},
      {"A\300\200B\355\240\200C\364\220\200\200D", "A\300\200b\355\240\200c\364\220\200\200d"},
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
