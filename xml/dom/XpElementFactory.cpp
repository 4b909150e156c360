// The element factory registry.
#include "xml/dom/XpElementFactory.h"

namespace xp {

namespace {

/// Owns the registered factories and frees them when the program ends.
class TRegistry {
 public:
  // The fill callback seeds the list while the registry is being built, so the "default" entry
  // exists before any lookup can see the list.
  template <typename Fill>
  explicit TRegistry(Fill fill) {
    fill(factories);
  }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;
  // Deletes in reverse registration order when the static is destroyed at program end.
  ~TRegistry() {
    for (int32_t i = factories.Count() - 1; i >= 0; --i) delete static_cast<TXpElementFactory*>(factories.Get(i));
  }

  TXpPointerList factories;
};

}  // namespace

TXpNodeRef<TXpElement> TXpElementFactory::CreateElement(const TXpNodeName& name) {
  return MakeNode<TXpElement>(name);
}

TXpPointerList& TXpElementFactory::Factories() {
  // The function-local static is built on first use, so every call to Register, FindFactory or
  // Unregister sees "default" already registered.
  static TRegistry registry(
      [](TXpPointerList& factories) { Append(factories, std::make_unique<TXpElementFactory>(), "default"); });
  return registry.factories;
}

void TXpElementFactory::Append(TXpPointerList& factories, std::unique_ptr<TXpElementFactory> factory,
                               const std::string& name) {
  // Initialize runs before the factory joins the list. If it throws, the unique_ptr frees the
  // factory and the list is unchanged.
  factory->Initialize();
  factory->factoryName_ = name;
  factories.Add(factory.get());
  // Ownership moves from the unique_ptr to the list only after Add.
  factory.release();
}

void TXpElementFactory::Register(std::unique_ptr<TXpElementFactory> factory, const std::string& name) {
  Append(Factories(), std::move(factory), name);
}

TXpElementFactory* TXpElementFactory::FindFactory(std::string_view name) {
  const TXpPointerList& factories = Factories();
  // A forward scan, so the earliest registration under a repeated name wins.
  for (int32_t i = 0; i < factories.Count(); ++i) {
    auto* factory = static_cast<TXpElementFactory*>(factories.Get(i));
    if (factory->factoryName_ == name) return factory;
  }
  return nullptr;
}

void TXpElementFactory::Unregister(const std::type_info& type) {
  TXpPointerList& factories = Factories();
  // Walks backwards so that Delete(i) shifts only entries already visited.
  for (int32_t i = factories.Count() - 1; i >= 0; --i) {
    auto* factory = static_cast<TXpElementFactory*>(factories.Get(i));
    // typeid compares exact dynamic types, so subclasses of `type` are not removed.
    if (typeid(*factory) != type) continue;
    factories.Delete(i);
    delete factory;
  }
}

}  // namespace xp
