// TXpParser: the component, opening sources, running one parse and turning its first error
// into an error line.

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "runtime/Format.h"
#include "runtime/Quote.h"
#include "xml/base/XpChrFlt.h"
#include "xml/parser/XpDirContext.h"
#include "xml/parser/XpInet.h"
#include "xml/parser/XpParser.h"

namespace xp {
namespace {

/// Puts the working directory back when a parse ends, however it ends.
class WorkingDirectoryKeeper {
 public:
  // The directory is read when the keeper is built at the top of ParseSource, so any change made
  // while sources are opened or handlers run is undone when the parse returns or throws.
  WorkingDirectoryKeeper() : directory_(platform::CurrentDirectory()) {}
  WorkingDirectoryKeeper(const WorkingDirectoryKeeper&) = delete;
  WorkingDirectoryKeeper& operator=(const WorkingDirectoryKeeper&) = delete;
  ~WorkingDirectoryKeeper() {
    // An empty name is never set back.
    if (!directory_.empty()) platform::SetCurrentDirectory(directory_);
  }

 private:
  std::string directory_;
};

}  // namespace

// These credentials are passed to every HTTP or FTP fetch in FetchInternetSource.
TXpParser::TXpParser(rt::TComponent* owner)
    : TXpComponent(owner), password_("anonymous@localhost"), userName_("anonymous") {
  // Given an entity index, the reader gets back the reference as written: an entity named "x"
  // gives "&x;", or "%x;" if it is a parameter entity.
  reader_.SetEntityReferenceText([this](int entity) {
    return (decls_.Entity(entity).IsParameter ? u"%" : u"&") + decls_.EntityName(entity) + u";";
  });
}

// Inputs are closed before the temporary copies of fetched sources, which they may still be
// reading, are removed.
TXpParser::~TXpParser() {
  ClearDeclarations();
  reader_.CloseAll();
  for (int i = 0; i < tempFiles_.Count(); ++i) platform::RemoveFile(tempFiles_[i]);
}

std::string TXpParser::InputLocation() const {
  const TXpBaseDirContext* context = reader_.HasInput() ? reader_.Current().DirContext() : nullptr;
  return context != nullptr ? context->DirPart() : std::string();
}

// Returns true only if no error was listed. A source ReportNotFound rejects throws out of here
// after its line is listed; an unsupported location kind gives a null input, one listed line and
// false.
bool TXpParser::ParseSource(const std::string& sourceName) {
  const WorkingDirectoryKeeper workingDirectory;
  errors_.Clear();
  standalone_ = false;
  hasExternals_ = false;
  std::unique_ptr<TXpInCharFilter> document = OpenSource(nullptr, sourceName);
  if (!document) {
    errors_.Add(XpMessageA(XpMsg::UnableToLoadSource) + sourceName);
  } else {
    reader_.OpenDocument(std::move(document));
    docLocation_ = reader_.Current().DirContext()->DirPart();
    docName_ = reader_.Current().DirContext()->FilePart();
    ParseDocument();
  }
  return errors_.Count() == 0;
}

// The new context is resolved against base, which is null for the document itself; it moves into
// the filter, so each input carries the location later relative names are resolved from.
std::unique_ptr<TXpInCharFilter> TXpParser::OpenSource(const TXpBaseDirContext* base, const std::string& name) {
  auto context = std::make_unique<TXpDirContext>(base, name);
  startTagContext_ = nullptr;
  std::unique_ptr<rt::TStream> stream;
  switch (context->Kind()) {
    case dkLocal:
      stream = OpenLocalSource(*context, name);
      break;
    case dkHttp:
    case dkFtp:
      stream = FetchInternetSource(*context, name);
      break;
    default:
      return nullptr;
  }
  auto input = std::make_unique<TXpInCharFilter>(std::move(stream), reader_.BufferSize());
  input->SetDirContext(std::move(context));
  return input;
}

std::unique_ptr<rt::TStream> TXpParser::OpenLocalSource(const TXpBaseDirContext& context, const std::string& name) {
  const std::string path = context.FullLocation();
  // ReportNotFound always throws, so neither this function nor FetchInternetSource can fall off
  // its end.
  if (!platform::FileExists(path)) ReportNotFound(name, path);
  try {
    return std::make_unique<TXpFileStream>(path, rt::fmOpenRead | rt::fmShareDenyWrite);
  } catch (const rt::EFOpenError&) {
    // A file that exists but cannot be read is as unavailable as a missing one.
    ReportNotFound(name, path);
  }
}

std::unique_ptr<rt::TStream> TXpParser::FetchInternetSource(const TXpBaseDirContext& context,
                                                            const std::string& name) {
  const std::string location = context.FullLocation();
  const auto fetch = context.Kind() == dkHttp ? &FetchHttp : &FetchFtp;
  std::unique_ptr<TXpFileStream> copy = fetch(location, userName_, password_, errors_);
  if (copy && copy->Size() > 0) {
    // Listed so the destructor deletes the copy.
    tempFiles_.Add(copy->FileName());
    copy->SetPosition(0);
    return copy;
  }
  // An empty copy is of no use to anyone.
  if (copy) DiscardCopy(std::move(copy));
  ReportNotFound(name, context.SourceName());
}

// The listed line names the source as given; the exception, at line and column 0, quotes the
// resolved path.
void TXpParser::ReportNotFound(const std::string& name, const std::string& resolvedPath) {
  errors_.Add(rt::Format(XpMessageA(XpMsg::FileNotFound), {name}));
  throw EXpParserError(0, 0, platform::SystemToWide(name),
                       TXpMessage::Formatted(XpMsg::FileNotFound, {rt::QuotedStr(resolvedPath)}));
}

void TXpParser::ParseDocument() {
  // However the parse ends, the inputs are closed and the last one's encoding is kept.
  struct InputCloser {
    TXpReader& reader;
    ~InputCloser() { reader.CloseAll(); }
  } closer{reader_};

  PrepareDocument();
  if (OnStartDocument) OnStartDocument(this);
  try {
    ParseDocumentEntity();
  } catch (const EXpFilterError& error) {
    // Only parser errors know their file and entity; any other filter error is listed as
    // "<unknown>".
    const auto* parserError = dynamic_cast<const EXpParserError*>(&error);
    const std::string fileName =
        parserError ? XpInputName(platform::WideToSystem(parserError->FileName()), parserError->Entity()) : "<unknown>";
    errors_.Add(XpErrorLine(fileName, error.Line(), error.Column(), error.Message()));
    // Without raiseErrors_ the error is only listed, and the code after the try still ends the
    // document. With it, both end steps are run here, because the rethrow skips them.
    if (raiseErrors_) {
      if (OnEndDocument) OnEndDocument(this);
      ClearDeclarations();
      throw;
    }
  } catch (const std::exception& failure) {
    // A failure outside the parser's own (a handler's, or the tree refusing a node) still
    // passes on, but is listed first with the place where the parse stopped.
    const bool reading = reader_.HasInput();
    const int line = reading ? reader_.Current().Line() : 0;
    const int column = reading ? reader_.Current().Column() : 0;
    const std::string fileName = reading ? XpInputName(reader_.SourceName(), reader_.EntityReference()) : std::string();
    // The failure's place is taken before InputCloser closes the inputs.
    errors_.Add(XpErrorLine(fileName, line, column, XpFailureText(failure)));
    // These failures always pass on, skipping OnEndDocument and ClearDeclarations.
    throw;
  }
  if (OnEndDocument) OnEndDocument(this);
  ClearDeclarations();
}

void TXpParser::ClearDeclarations() { decls_.Clear(); }

}  // namespace xp
