// TComponent: an object with an optional owner, a Name and a Tag.
//
// An owner frees the components it owns when it is destroyed, newest first. A component
// destroyed earlier leaves its owner's list, so nothing is freed twice. Owned components
// must be made with new.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"

namespace rt {

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

 private:
  void Remove(TComponent* component);

  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::string name_;
  intptr_t tag_ = 0;
};

}  // namespace rt
