/*
 * Keeps lines and their objects in a vector of Item, ordered by Compare whenever sorted_ is set.
 * AddObject and IndexOf rely on Find, a binary search that lands on the first equal line. Insert
 * is refused on sorted lists so the order cannot break. Objects are released only through
 * FreeObject, which deletes only when the list owns objects and clears the pointer in every case.
 */
#include "runtime/StringList.h"

#include <algorithm>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/TextCompare.h"

namespace rt {

// Clear frees owned objects before the vector itself goes.
TStringList::~TStringList() { Clear(); }

int TStringList::Compare(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? a.compare(b) : CompareText(a, b);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TStringList::FreeObject(Item& item) {
  if (ownsObjects_) delete item.object;
  item.object = nullptr;
}

const std::string& TStringList::Strings(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].line;
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].object;
}

void TStringList::SetObject(int index, TObject* object) {
  CheckIndex(index);
  Item& item = items_[static_cast<size_t>(index)];
  // Storing the same object again keeps it alive. Otherwise an owned old object is deleted before
  // the new one is stored.
  if (item.object != object) FreeObject(item);
  item.object = object;
}

int TStringList::AddObject(std::string_view line, TObject* object) {
  if (!sorted_) {
    items_.push_back({std::string(line), object});
    return Count() - 1;
  }
  int index = 0;
  if (Find(line, index)) {
    // With dupAccept the code falls through, and the new line goes before the equal lines already
    // held.
    if (duplicates_ == TDuplicates::dupIgnore) return index;
    if (duplicates_ == TDuplicates::dupError) throw EListError("String list does not allow duplicates");
  }
  items_.insert(items_.begin() + index, {std::string(line), object});
  return index;
}

void TStringList::Insert(int index, std::string_view line, TObject* object) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  // An index equal to Count is accepted and appends at the end.
  if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  items_.insert(items_.begin() + index, {std::string(line), object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  FreeObject(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
}

void TStringList::Clear() {
  for (Item& item : items_) FreeObject(item);
  items_.clear();
}

int TStringList::IndexOf(std::string_view line) const {
  if (sorted_) {
    int index = 0;
    return Find(line, index) ? index : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (Compare(items_[i].line, line) == 0) return static_cast<int>(i);
  return -1;
}

bool TStringList::Find(std::string_view line, int& index) const {
  // Finds the first of equal lines, so that a dupAccept list answers consistently.
  int low = 0;
  int high = Count();
  while (low < high) {
    // For example, searching "b" in [a, b, b, c] narrows until low is 1, the first "b".
    const int middle = low + (high - low) / 2;
    if (Compare(items_[static_cast<size_t>(middle)].line, line) < 0) low = middle + 1;
    else high = middle;
  }
  index = low;
  // Low equals Count when the line sorts after everything, which is where it would be appended.
  return low < Count() && Compare(items_[static_cast<size_t>(low)].line, line) == 0;
}

void TStringList::Sort() {
  // A stable sort keeps equal lines in their present order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return Compare(a.line, b.line) < 0; });
}

void TStringList::SetSorted(bool sorted) {
  // Turning sorting on sorts once. Turning it off leaves the order as it is.
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  caseSensitive_ = caseSensitive;
  // A new case rule can reorder lines, so a sorted list is sorted again to keep Find's binary
  // search valid.
  if (sorted_) Sort();
}

std::string TStringList::Text() const {
  std::string text;
  for (const Item& item : items_) {
    text += item.line;
    text += "\r\n";
  }
  return text;
}

}  // namespace rt
