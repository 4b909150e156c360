// TXMLInstaller: the walk over the script's instructions and the result message.
#include "installer/ScriptElement.h"
#include "installer/XMLInstaller.h"
#include "runtime/TextCompare.h"
#include "xml/objmodel/XpObjModel.h"

namespace inst {

bool TXMLInstaller::MatchElement(const xp::TXpElement& Element, const std::string& Name,
                                 std::string& Text) {
  if (!rt::SameText(platform::WideToSystem(Element.NodeName()), Name)) return false;
  // Text is filled only on a match, so a caller's earlier text survives a miss.
  Text = platform::WideToSystem(Element.ElementText());
  return true;
}

bool TXMLInstaller::ProcessElements() {
  const xp::TXpNode* root = FObjModel->RootElement();
  // A document with no root element carries out nothing; the answer still reflects errors gathered
  // before.
  if (root == nullptr) return FErrors.Count() == 0;
  const xp::TXpNodeList& instructions = root->ChildNodes();
  const int32_t count = instructions.Length();
  for (int32_t index = 0; index < count; ++index) {
    const auto* element = dynamic_cast<const xp::TXpElement*>(instructions.Item(index));
    // Text, comment and other non-element nodes are skipped.
    if (element == nullptr) continue;
    std::string text;
    if (MatchElement(*element, "registrypath", text)) {
      if (!ProcessRegistryPath(*element)) {
        FReport.Decision(std::string(FReport.Phrase("Stopped", "Would stop")) +
                         ": a registrypath gave no path, so nothing after it is carried out");
        // Only a failed registrypath stops the walk; failures inside copy and delete are gathered
        // and the walk goes on.
        break;
      }
    } else if (MatchElement(*element, "copy", text)) {
      ProcessCopy(*element);
    } else if (MatchElement(*element, "delete", text)) {
      ProcessDelete(*element);
    } else if (MatchElement(*element, "failmsg", text)) {
      // Messages are gathered as they are reached, so those after a stopping registrypath are not
      // seen.
      FFailMessages.Add(text);
    } else if (MatchElement(*element, "successmsg", text)) {
      FSuccessMessages.Add(text);
    }
  }
  return FErrors.Count() == 0;
}

void TXMLInstaller::ComposeResultMessage(std::string& Msg) const {
  if (FErrors.Count() == 0) {
    Msg += FSuccessMessages.Text();
  } else {
    Msg += FErrors.Text();
    if (FFailMessages.Count() > 0) {
      // The separator goes in only when something precedes the failure texts, so the message does
      // not open with a break.
      if (!Msg.empty()) Msg += "\r\n";
      Msg += FFailMessages.Text();
    }
  }
  // Substitution also covers whatever the caller already had in Msg, using the variables the walk
  // defined.
  ExpandVariables(Msg);
}

}  // namespace inst
