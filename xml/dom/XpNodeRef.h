// TXpNodeRef<T>: holds one reference to a tree node and releases it when it goes away.
//
// Every operation that hands a node to its caller with a reference (the document's
// factory operations, CloneNode, RemoveNamedItem, SetAttributeNode) answers a TXpNodeRef,
// so the reference cannot leak when an exception passes. Copying adds a reference, moving
// passes it on, Detach hands it to code that releases it by hand.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace xp {

template <typename T>
class TXpNodeRef {
 public:
  TXpNodeRef() = default;
  TXpNodeRef(std::nullptr_t) {}

  /// Takes over a reference the caller already holds (a freshly constructed node's).
  static TXpNodeRef Adopt(T* node) { return TXpNodeRef(node); }
  /// Adds a reference of its own to `node`, which may be null.
  static TXpNodeRef Share(T* node) {
    if (node != nullptr) node->AddRef();
    return TXpNodeRef(node);
  }

  TXpNodeRef(const TXpNodeRef& other) : node_(other.node_) {
    if (node_ != nullptr) node_->AddRef();
  }
  TXpNodeRef(TXpNodeRef&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TXpNodeRef(TXpNodeRef<U>&& other) noexcept : node_(other.Detach()) {}

  TXpNodeRef& operator=(TXpNodeRef other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }

  ~TXpNodeRef() { Reset(); }

  T* Get() const { return node_; }
  T* operator->() const { return node_; }
  T& operator*() const { return *node_; }
  explicit operator bool() const { return node_ != nullptr; }

  /// Gives up the reference without releasing it; the caller now holds it.
  T* Detach() { return std::exchange(node_, nullptr); }
  /// Releases the reference now.
  void Reset() {
    if (T* node = std::exchange(node_, nullptr)) node->Release();
  }

 private:
  explicit TXpNodeRef(T* node) : node_(node) {}

  T* node_ = nullptr;
};

/// Constructs a node and holds its first reference.
template <typename T, typename... Args>
TXpNodeRef<T> MakeNode(Args&&... args) {
  return TXpNodeRef<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace xp
