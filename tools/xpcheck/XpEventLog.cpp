/*
 * Turns every event a parser fires into one line of text and hands each line to a caller's sink. A
 * `Line` builds one line: the event name, then one parameter after another in JSON-like form, with
 * `JsonString` quoting all text. `AttachEventLog` assigns each parser event a small lambda. The
 * lambda builds the event's `Line` from its arguments in declared order and passes the finished
 * text to the sink. The parser calls these handlers as it fires events; this code keeps no state
 * of its own between them.
 */
#include "tools/xpcheck/XpEventLog.h"

#include <utility>

#include "platform/CodePage.h"

namespace xp {
namespace {

/// Builds one line: the event name, then each parameter after a space.
class Line {
 public:
  // The event name opens the line with no space before it; every later parameter is added after
  // one.
  explicit Line(const char* event) : text_(event) {}
  Line& Text(std::u16string_view value) { return Add(JsonString(value)); }
  Line& Number(int value) { return Add(std::to_string(value)); }
  Line& Flag(bool value) { return Add(value ? "true" : "false"); }
  Line& List(const rt::TStringList* values) {
    std::string array = "[";
    // A null list is written as "[]". Each entry is taken from the system code page into UTF-16
    // before quoting, so it is escaped like any other text.
    for (int i = 0; values != nullptr && i < values->Count(); ++i) {
      if (i > 0) array += ",";
      array += JsonString(platform::SystemToWide(values->Strings(i)));
    }
    return Add(array + "]");
  }
  const std::string& Str() const { return text_; }

 private:
  // Every parameter is preceded by exactly one space; for example,
  // Line("DTDConditionalStart").Number(1) gives "DTDConditionalStart 1".
  Line& Add(const std::string& parameter) {
    text_ += ' ';
    text_ += parameter;
    return *this;
  }
  std::string text_;
};

}  // namespace

std::string JsonString(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string json = "\"";
  json.reserve(text.size() + 2);
  for (const char16_t c : text) {
    switch (c) {
      case u'"': json += "\\\""; break;
      case u'\\': json += "\\\\"; break;
      case u'\n': json += "\\n"; break;
      case u'\r': json += "\\r"; break;
      case u'\t': json += "\\t"; break;
      default:
        if (c >= 0x20 && c <= 0x7E) {
          json += static_cast<char>(c);
        } else {
          json += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) json += kHex[(c >> shift) & 0xF];
        }
    }
  }
  json += '"';
  return json;
}

void AttachEventLog(TXpParser& parser, std::function<void(const std::string& line)> sink) {
  using S = const std::u16string&;
  // The sink is moved into `emit`, and each handler below captures its own copy of `emit`.
  // Whatever state the sink refers to, such as the caller's output buffer, is shared by all of
  // them.
  auto emit = [sink = std::move(sink)](const Line& line) { sink(line.Str()); };
  // These two factories make handlers for events with no parameter (`notify`) and with a single
  // string (`value`); the name they capture becomes the line's first word.
  auto notify = [emit](const char* name) { return [emit, name](rt::TObject*) { emit(Line(name)); }; };
  auto value = [emit](const char* name) { return [emit, name](rt::TObject*, S v) { emit(Line(name).Text(v)); }; };

  parser.OnAttribute = [emit](rt::TObject*, S name, S v, bool specified) {
    emit(Line("Attribute").Text(name).Text(v).Flag(specified));
  };
  parser.OnCDATASection = value("CDATASection");
  parser.OnCharData = value("CharData");
  parser.OnComment = value("Comment");
  parser.OnDocTypeDecl = [emit](rt::TObject*, S decl, S id0, S id1) {
    emit(Line("DocTypeDecl").Text(decl).Text(id0).Text(id1));
  };
  parser.OnDTDAttDefinition = [emit](rt::TObject*, S name, int attrType, const rt::TStringList* enumeration,
                                     int valueType, S v) {
    emit(Line("DTDAttDefinition").Text(name).Number(attrType).List(enumeration).Number(valueType).Text(v));
  };
  parser.OnDTDAttlistEnd = notify("DTDAttlistEnd");
  parser.OnDTDAttlistStart = value("DTDAttlistStart");
  parser.OnDTDConditionalEnd = notify("DTDConditionalEnd");
  parser.OnDTDConditionalStart = [emit](rt::TObject*, int type) { emit(Line("DTDConditionalStart").Number(type)); };
  parser.OnDTDElementContent = [emit](rt::TObject*, S name, int occurrence, int relation) {
    emit(Line("DTDElementContent").Text(name).Number(occurrence).Number(relation));
  };
  parser.OnDTDElementEnd = [emit](rt::TObject*, S name) { emit(Line("DTDElementEnd").Text(name)); };
  parser.OnDTDElementGroupEnd = [emit](rt::TObject*, int occurrence, int relation) {
    emit(Line("DTDElementGroupEnd").Number(occurrence).Number(relation));
  };
  parser.OnDTDElementGroupStart = notify("DTDElementGroupStart");
  parser.OnDTDElementStart = [emit](rt::TObject*, S name, int contentType) {
    emit(Line("DTDElementStart").Text(name).Number(contentType));
  };
  parser.OnDTDEnd = notify("DTDEnd");
  parser.OnDTDEntityExternal = [emit](rt::TObject*, bool isParameter, S name, S publicId, S systemId, S notation) {
    emit(Line("DTDEntityExternal").Flag(isParameter).Text(name).Text(publicId).Text(systemId).Text(notation));
  };
  parser.OnDTDEntityInternal = [emit](rt::TObject*, bool isParameter, S name, S v) {
    emit(Line("DTDEntityInternal").Flag(isParameter).Text(name).Text(v));
  };
  parser.OnDTDExternalEnd = notify("DTDExternalEnd");
  // The file name arrives by non-const reference, but the handler only reads it.
  parser.OnDTDExternalStart = [emit](rt::TObject*, std::u16string& file) { emit(Line("DTDExternalStart").Text(file)); };
  parser.OnDTDNotation = [emit](rt::TObject*, S name, S publicId, S systemId) {
    emit(Line("DTDNotation").Text(name).Text(publicId).Text(systemId));
  };
  parser.OnDTDStart = [emit](rt::TObject*, S decl, S id0, S id1) { emit(Line("DTDStart").Text(decl).Text(id0).Text(id1)); };
  parser.OnEndDocument = notify("EndDocument");
  parser.OnEndElement = value("EndElement");
  parser.OnNonXMLEntity = [emit](rt::TObject*, S name, S publicId, S systemId, S notation) {
    emit(Line("NonXMLEntity").Text(name).Text(publicId).Text(systemId).Text(notation));
  };
  // `preserve` is an in/out flag. The line shows the value the parser passed in, and the handler
  // leaves it unchanged.
  parser.OnPreserveSpace = [emit](rt::TObject*, S name, bool& preserve) {
    emit(Line("PreserveSpace").Text(name).Flag(preserve));
  };
  parser.OnProcessingInstruction = [emit](rt::TObject*, S target, S data) {
    emit(Line("ProcessingInstruction").Text(target).Text(data));
  };
  // `location` is logged as the parser passed it and is not changed, so resolution proceeds as it
  // would without the log.
  parser.OnResolveEntity = [emit](rt::TObject*, S name, S publicId, S systemId, std::u16string& location) {
    emit(Line("ResolveEntity").Text(name).Text(publicId).Text(systemId).Text(location));
  };
  parser.OnStartDocument = notify("StartDocument");
  parser.OnStartElement = value("StartElement");
  parser.OnDTDExternalOpened = notify("DTDExternalOpened");
  parser.OnIgnorableWhitespace = value("IgnorableWhitespace");
}

}  // namespace xp
