// How xpcheck names files in its messages: as the user gave them.
//
// The processor names a local file by a Windows path joined to the location of the source
// that refers to it ("\home\me\doc.xml", "Z:\home\me\..\me\doc.dtd"). A message names the
// document as the command line did, a file named relative to the document by the
// command line's directory of the document followed by the rest (in the delimiter that
// directory is written with), and any other local file by the machine's own form of its path
// (platform::UserPath). Internet locations stay as they are.
#pragma once

#include <string>

namespace xp {

class TXpUserPaths {
 public:
  /// `document`: the document as the command line names it.
  explicit TXpUserPaths(std::string document);

  /// The document as the command line names it.
  const std::string& Document() const { return document_; }
  /// The user's name for the source the processor names `source`.
  std::string File(const std::string& source) const;
  /// `text` with each quoted local path ('...') written as File writes it.
  std::string InText(const std::string& text) const;
  /// The first location that `text` quotes, a local path as File writes it or an internet
  /// location as it stands; empty when it quotes none.
  std::string QuotedLocation(const std::string& text) const;

 private:
  /// Whether `quoted` is a local path as the processor writes one.
  static bool IsLocalPath(const std::string& quoted);

  std::string document_;
  /// The document's directory as the command line writes it ("" for a bare file name).
  std::string userDirectory_;
  /// The processor's names of the document and of its directory.
  std::string sourceDocument_;
  std::string sourceDirectory_;
};

}  // namespace xp
