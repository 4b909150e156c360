// The root of the runtime's class tree: objects that a list may own and free.
#pragma once

namespace rt {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};

}  // namespace rt
