/*
 * Each component joins its owner's list when constructed. An owner's destructor deletes its
 * children newest first, and each child takes itself out of that list.
 */
#include "runtime/Component.h"

#include <algorithm>

namespace rt {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  while (!components_.empty()) delete components_.back();  // each removes itself
  if (owner_) owner_->Remove(this);
}

void TComponent::Remove(TComponent* component) {
  components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
}

}  // namespace rt
