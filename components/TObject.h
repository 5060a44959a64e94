/*
 * Uncopyable base whose virtual destructor makes deletion through a base pointer well defined.
 */
#pragma once

#include <functional>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
