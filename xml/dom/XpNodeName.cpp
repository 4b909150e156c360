// Shared node names and the table that shares them.
#include "xml/dom/XpNodeName.h"

#include <utility>

#include "xml/base/XpCharClasses.h"
#include "xml/dom/XpNodePool.h"

namespace xp {

namespace {

const std::u16string kNoName;

}  // namespace

void* TXpNodeName::Shared::operator new(size_t size) { return AllocateNodeMemory(size); }
void TXpNodeName::Shared::operator delete(void* p, size_t size) noexcept { FreeNodeMemory(p, size); }

TXpNodeName::TXpNodeName(std::u16string text) {
  // A new copy starts with one reference (this handle's) and xmlName -1, still unknown. Empty text
  // makes no copy at all, so every empty name has a null pointer and SharesWith answers true
  // between any two of them.
  if (!text.empty()) shared_ = new Shared{1, -1, std::move(text)};
}

TXpNodeName::TXpNodeName(Shared* shared) noexcept : shared_(shared) {
  if (shared_ != nullptr) ++shared_->refCount;
}

TXpNodeName::TXpNodeName(const TXpNodeName& other) noexcept : TXpNodeName(other.shared_) {}

TXpNodeName::TXpNodeName(TXpNodeName&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}

// Taking `other` by value and swapping means the old copy is released when `other` is destroyed,
// and self-assignment needs no test.
TXpNodeName& TXpNodeName::operator=(TXpNodeName other) noexcept {
  std::swap(shared_, other.shared_);
  return *this;
}

TXpNodeName::~TXpNodeName() {
  if (shared_ != nullptr && --shared_->refCount == 0) delete shared_;
}

const std::u16string& TXpNodeName::Text() const { return shared_ != nullptr ? shared_->text : kNoName; }

bool TXpNodeName::IsXmlName() const {
  if (shared_ == nullptr) return false;
  // The answer is stored in the shared copy, so every handle on it reuses the first handle's
  // check.
  if (shared_->xmlName < 0) shared_->xmlName = NameIsValid(shared_->text) ? 1 : 0;
  return shared_->xmlName == 1;
}

TXpNameTable::~TXpNameTable() {
  // Each entry carries the reference Keep added; handing it to a handle that goes out of scope
  // drops it, and frees the copy once no node holds it either.
  for (const auto& [text, shared] : names_) {
    TXpNodeName dropped;  // takes over the table's reference
    dropped.shared_ = shared;
  }
}

void TXpNameTable::Keep(const TXpNodeName& name) {
  // The key is a view into the copy's own text, which stays valid while this reference keeps the
  // copy alive. Callers pass only non-empty names.
  names_.emplace(name.shared_->text, name.shared_);
  ++name.shared_->refCount;
}

TXpNodeName TXpNameTable::Intern(std::u16string_view text) {
  if (text.empty()) return {};
  const auto found = names_.find(text);
  if (found != names_.end()) return TXpNodeName(found->second);
  TXpNodeName made{std::u16string(text)};
  Keep(made);
  return made;
}

TXpNodeName TXpNameTable::Share(const TXpNodeName& name) {
  // When the table already has this text, its copy is answered and `name`'s own copy stays outside
  // the table.
  if (name.shared_ == nullptr) return name;
  const auto found = names_.find(name.Text());
  if (found != names_.end()) return TXpNodeName(found->second);
  Keep(name);
  return name;
}

}  // namespace xp
