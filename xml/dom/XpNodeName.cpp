// Shared node names and the table that shares them.
#include "xml/dom/XpNodeName.h"

#include <utility>

#include "xml/dom/XpNodePool.h"

namespace xp {

namespace {

const std::u16string kNoName;

/// Size index of a new table's bucket count (127 buckets): a document has few names.
constexpr int32_t kFirstSizeIndex = 1;

}  // namespace

void* TXpNodeName::Shared::operator new(size_t size) { return AllocateNodeMemory(size); }
void TXpNodeName::Shared::operator delete(void* p, size_t size) noexcept { FreeNodeMemory(p, size); }

TXpNodeName::TXpNodeName(std::u16string text) {
  if (!text.empty()) shared_ = new Shared{1, std::move(text)};
}

TXpNodeName::TXpNodeName(Shared* shared) noexcept : shared_(shared) {
  if (shared_ != nullptr) ++shared_->refCount;
}

TXpNodeName::TXpNodeName(const TXpNodeName& other) noexcept : TXpNodeName(other.shared_) {}

TXpNodeName::TXpNodeName(TXpNodeName&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}

TXpNodeName& TXpNodeName::operator=(TXpNodeName other) noexcept {
  std::swap(shared_, other.shared_);
  return *this;
}

TXpNodeName::~TXpNodeName() {
  if (shared_ != nullptr && --shared_->refCount == 0) delete shared_;
}

const std::u16string& TXpNodeName::Text() const { return shared_ != nullptr ? shared_->text : kNoName; }

TXpNameTable::TXpNameTable() : names_(kFirstSizeIndex) {
  // The table's own reference to each name, taken by Keep.
  names_.OnFreeData = [](TXpStrHash&, intptr_t value) {
    TXpNodeName dropped;
    dropped.shared_ = reinterpret_cast<TXpNodeName::Shared*>(value);
  };
}

TXpNodeName TXpNameTable::Find(std::u16string_view text) const {
  intptr_t value = 0;
  if (text.empty() || !names_.Find(text, value)) return {};
  return TXpNodeName(reinterpret_cast<TXpNodeName::Shared*>(value));
}

void TXpNameTable::Keep(const TXpNodeName& name) {
  if (name.shared_ == nullptr) return;
  names_.Add(name.shared_->text, reinterpret_cast<intptr_t>(name.shared_));
  ++name.shared_->refCount;
}

TXpNodeName TXpNameTable::Intern(const std::u16string& text) {
  TXpNodeName found = Find(text);
  if (found.shared_ != nullptr || text.empty()) return found;
  TXpNodeName made(text);
  Keep(made);
  return made;
}

TXpNodeName TXpNameTable::Share(const TXpNodeName& name) {
  TXpNodeName found = Find(name.Text());
  if (found.shared_ != nullptr) return found;
  Keep(name);
  return name;
}

}  // namespace xp
