// TStringList: an ordered list of 8-bit strings, each line optionally carrying an object.
//
// Unsorted lists keep lines where they are added; sorted lists keep them in order and find
// by binary search. Comparison ignores the case of A to Z unless CaseSensitive is set.
// Duplicates decides what a sorted list does with a line it already holds. An attached
// object belongs to the caller unless the list was made with ownsObjects, in which case
// the list frees it when the line goes away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace rt {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
 public:
  explicit TStringList(bool ownsObjects = false) : ownsObjects_(ownsObjects) {}
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  ~TStringList();

  int Count() const { return static_cast<int>(items_.size()); }
  /// The line at `index`; raises EListError "List index out of bounds (%d)" outside the list.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  TObject* Objects(int index) const;
  void SetObject(int index, TObject* object);

  /// Adds a line; a sorted list puts it in order and, with dupIgnore, answers the index of
  /// the line it already holds (dupError raises EListError instead).
  int Add(std::string_view line) { return AddObject(line, nullptr); }
  int AddObject(std::string_view line, TObject* object);
  /// Inserts at `index` (0 to Count); not allowed on a sorted list.
  void Insert(int index, std::string_view line, TObject* object = nullptr);
  void Delete(int index);
  void Clear();

  /// Index of the first line equal to `line` (by the list's comparison), or -1.
  int IndexOf(std::string_view line) const;
  /// Sorted lists: binary search; `index` is the match or where `line` would go.
  bool Find(std::string_view line, int& index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);

  /// The text form: every line followed by CR LF; an empty list gives empty text.
  std::string Text() const;

 private:
  struct Item {
    std::string line;
    TObject* object;
  };

  int Compare(std::string_view a, std::string_view b) const;
  void CheckIndex(int index) const;
  void Sort();
  void FreeObject(Item& item);

  std::vector<Item> items_;
  bool ownsObjects_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
};

}  // namespace rt
