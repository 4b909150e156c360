// Path variables: names that an install script binds to directory paths and then uses as
// placeholders, replaced by the path wherever they occur.
#pragma once

#include <string>
#include <utility>

#include "runtime/Object.h"
#include "runtime/StringList.h"

namespace inst {

/// One path variable.
class TVariable : public rt::TObject {
 public:
  TVariable(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}

  std::string Name;
  std::string Value;
};

/// The variables of one run, in the order of definition: one line per variable, the line
/// its name and the attached object its TVariable, which the list owns.
class TVariableList {
 public:
  /// Defines a variable. Names are not checked: they may repeat and may be empty.
  void AddVariable(const std::string& Name, const std::string& Value);

  /// Replaces every occurrence of each variable's name in `Text` by its value, variable by
  /// variable in the order of definition. Names compare exactly. Within one variable's
  /// pass the occurrences are found left to right without overlap in the text as it was
  /// before the pass, so an inserted value is not searched again by the same variable; a
  /// later variable works on the result. An empty name replaces nothing.
  void ExpandVariables(std::string& Text) const;

  int Count() const { return FVariables.Count(); }
  /// The variable defined `Index`-th, from 0.
  const TVariable& Variables(int Index) const;

 private:
  rt::TStringList FVariables{/*ownsObjects=*/true};
};

}  // namespace inst
