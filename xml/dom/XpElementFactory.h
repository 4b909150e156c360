// TXpElementFactory: the maker of a document's element nodes, chosen by name from a
// process-wide registry.
//
// The registry holds one instance per registration, in registration order, and owns it.
// It starts with TXpElementFactory itself registered as "default" and frees what it still
// holds when the program ends. A document keeps a plain pointer to its factory, so a
// factory must stay registered while documents made with it exist. The registry has no
// lock: register factories before documents are made on other threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "xml/dom/XpElement.h"
#include "xml/dom/XpPointerList.h"

namespace xp {

class TXpElementFactory {
 public:
  TXpElementFactory() = default;
  TXpElementFactory(const TXpElementFactory&) = delete;
  TXpElementFactory& operator=(const TXpElementFactory&) = delete;
  virtual ~TXpElementFactory() = default;

  /// The name this instance was registered under.
  const std::string& FactoryName() const { return factoryName_; }

  /// A new element named `name`, with no owner document yet. The document passes the copy
  /// of the name its other nodes share; an element made with it shares it too.
  virtual TXpNodeRef<TXpElement> CreateElement(const TXpNodeName& name);
  /// Called once when the factory is registered; an exception stops the registration.
  virtual void Initialize() {}

  /// Registers a new instance of `Factory` under `name`. Names may repeat; FindFactory
  /// finds the earliest registration.
  template <typename Factory>
  static void RegisterFactory(const std::string& name) {
    Register(std::make_unique<Factory>(), name);
  }
  /// The first factory registered under exactly `name`, or null.
  static TXpElementFactory* FindFactory(std::string_view name);
  /// Frees every registered instance whose class is exactly `Factory`.
  template <typename Factory>
  static void UnregisterFactories() {
    Unregister(typeid(Factory));
  }

 private:
  static TXpPointerList& Factories();
  static void Register(std::unique_ptr<TXpElementFactory> factory, const std::string& name);
  static void Append(TXpPointerList& factories, std::unique_ptr<TXpElementFactory> factory, const std::string& name);
  static void Unregister(const std::type_info& type);

  std::string factoryName_;
};

}  // namespace xp
