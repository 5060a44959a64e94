#pragma once

#include <exception>
#include <functional>
#include <string>

// What the class library's application object does for this program: the
// title, running one handler at a time, and the error box for what it throws.
class TApplication {
public:
  // The executable's file name without its folder, cut before its first
  // full stop, every letter after the first in lower case.
  static std::string TitleFromExeName(const std::string& ExePath);
  // The error box's text: a full stop is added after a last character above '.'.
  static std::string ErrorBoxText(const std::string& Message);

  std::string Title;

  // Runs Handler unless another handler is still running (input that a
  // handler's message pump lets through is dropped, not run inside it).
  // Whatever it throws ends it and goes to ShowError. Returns whether it ran.
  bool Dispatch(const std::function<void()>& Handler);
  bool Busy() const { return FDepth > 0; }

  // The front end's error box: text and title. Without one, errors are kept
  // in LastError only.
  std::function<void(const std::string& Text, const std::string& Title)> ShowError;
  std::string LastError;

  // Shows E in the error box, as for an error that ends a handler.
  void ShowException(const std::exception& E);

private:
  int FDepth = 0;
};

TApplication& Application();
