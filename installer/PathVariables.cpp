/*
 * Keeps name-value pairs as objects owned by a string list, and expands text by replacing each
 * name in the order the variables were added.
 */
#include "installer/PathVariables.h"

#include <memory>

namespace inst {

void TVariableList::AddVariable(const std::string& Name, const std::string& Value) {
  auto variable = std::make_unique<TVariable>(Name, Value);
  FVariables.AddObject(Name, variable.get());
  // Released only after AddObject has returned, so a throwing AddObject still frees the variable.
  variable.release();  // the list owns it now
}

const TVariable& TVariableList::Variables(int Index) const {
  return *static_cast<const TVariable*>(FVariables.Objects(Index));
}

void TVariableList::ExpandVariables(std::string& Text) const {
  for (int index = 0; index < Count(); ++index) {
    const TVariable& variable = Variables(index);
    // An empty name would be found at the same place forever.
    if (variable.Name.empty()) continue;
    std::string expanded;
    size_t from = 0;
    // Scanning resumes after each match in the old text, so a value is not rescanned for its own
    // name, though later variables do see it.
    for (size_t found; (found = Text.find(variable.Name, from)) != std::string::npos;
         from = found + variable.Name.size()) {
      expanded.append(Text, from, found - from);
      expanded += variable.Value;
    }
    expanded.append(Text, from);
    Text = std::move(expanded);
  }
}

}  // namespace inst
