// TXpObjModel: construction, loading a source and validating what was loaded.
#include "xml/objmodel/XpObjModel.h"

#include "platform/CodePage.h"

namespace xp {

namespace {

void MakeNameList(rt::TStringList& names) {
  names.SetSorted(true);
  names.SetDuplicates(rt::TDuplicates::dupIgnore);
}

void CopyLines(const rt::TStringList& from, rt::TStringList& to) {
  to.Clear();
  for (int i = 0; i < from.Count(); ++i) to.Add(from[i]);
}

/// The error line of the exception being handled, which came from no place in the input.
std::string FailureLine(const std::string& sourceName) {
  std::string text;
  try {
    throw;
  } catch (const std::exception& failure) {
    text = XpFailureText(failure);
  } catch (...) {  // nothing to say about it but where it happened
  }
  return XpErrorLine(sourceName, 0, 0, text);
}

}  // namespace

TXpObjModel::TXpObjModel(rt::TComponent* owner)
    : TXpComponent(owner), parser_(std::make_unique<TXpParser>(this)), document_(MakeNode<TXpDocument>()) {
  MakeNameList(attributeNames_);
  MakeNameList(elementNames_);
  // The parser always raises, so that LoadSource sees every failure and cleans up after it.
  parser_->SetRaiseErrors(true);
  InstallBuildHandlers();
}

TXpObjModel::~TXpObjModel() = default;

bool TXpObjModel::LoadSource(const std::string& sourceName) {
  document_->ClearChildNodes();
  building_.clear();
  building_.push_back(TXpNodeRef<TXpNode>::Share(document_.Get()));
  errorList_.Clear();
  positions_.Clear();
  declaredStandalone_ = false;
  parser_->SetNormalizeData(normalizeData_);
  try {
    const bool loaded = parser_->ParseSource(sourceName);
    outCharSet_ = parser_->GetCharEncoding();
    if (!loaded) CopyLines(parser_->ErrorLines(), errorList_);
    document_->SetLocation(platform::SystemToWide(parser_->DocLocation()));
    return loaded;
  } catch (...) {
    // The parser lists every failure of a parse; one before the parse began is listed here,
    // so that no failed load goes without a line.
    CopyLines(parser_->ErrorLines(), errorList_);
    if (errorList_.Count() == 0) errorList_.Add(FailureLine(sourceName));
    DiscardPartialTree();
    if (raiseErrors_) throw;
    return false;
  }
}

bool TXpObjModel::CheckSource(const std::string& sourceName) {
  // The parser reports content to nobody meanwhile, so that it makes no event of it.
  RemoveContentHandlers();
  const struct Reinstall {
    TXpObjModel& model;
    ~Reinstall() { model.InstallContentHandlers(); }
  } reinstall{*this};
  return LoadSource(sourceName);
}

void TXpObjModel::DiscardPartialTree() {
  pendingAttributes_.clear();
  while (!building_.empty()) building_.pop_back();
  positions_.Clear();
  document_->ClearChildNodes();
}

bool TXpObjModel::Validate() {
  const TXpStandaloneFacts facts{.declaredStandalone = declaredStandalone_,
                                 .referredToExternal = parser_->HasExternals()};
  return ValidateDocument(*document_, facts, this, OnInvalidDocument);
}

}  // namespace xp
