// Fetching internet sources: an http or ftp location copied into a local temporary file.
//
// A fetch answers a stream on the temporary file, positioned at its end and holding every
// byte received, or null. Each step that fails adds one line to the caller's error lines and
// ends the fetch; only an ftp directory that cannot be entered lets the fetch go on from the
// login directory. An http answer whose first chunk says "404 Not Found" raises
// EXpParserError "Http data not available"; whatever else a server answers is the document.
// The caller owns the stream and deletes its file (FileName()) when it is done with it; the
// file of a fetch that raises is deleted before the exception leaves.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Internet.h"
#include "runtime/StringList.h"
#include "xml/base/XpBase.h"

namespace xp {

/// Loads the internet library once per process. When it cannot be loaded, adds "Cannot open
/// WININET, Microsoft IE required" to `errorLines` and answers false; a later call tries again.
bool LoadWinInet(rt::TStringList& errorLines);

/// Fetches an http location, "host[:port]/path" (an "https://" prefix asks for TLS), with one
/// HTTP/1.0 GET. Credentials are offered only when `userName` is not "anonymous" and
/// `password` is not empty.
std::unique_ptr<TXpFileStream> FetchHttp(const std::string& sourceLocation, const std::string& userName,
                                         const std::string& password, rt::TStringList& errorLines);

/// Fetches an ftp location, "host[:port]/[directory/]file", logging in with `userName` and
/// `password`, changing to "/directory" when there is one, and retrieving the file in ASCII
/// mode.
std::unique_ptr<TXpFileStream> FetchFtp(const std::string& sourceLocation, const std::string& userName,
                                        const std::string& password, rt::TStringList& errorLines);

/// Closes a fetched copy that is not wanted and deletes its file.
void DiscardCopy(std::unique_ptr<TXpFileStream> copy);

/// A new, empty, uniquely named file in the temporary directory; its full name, or empty text
/// when none can be made.
std::string MakeTempFileName();

/// Answers the internet library, or null when it cannot be loaded.
using TXpInternetLoader = std::function<platform::InternetLibrary*()>;

/// Makes LoadWinInet use `loader` (platform::LoadInternetLibrary when empty) and forgets the
/// library loaded so far. Tests stand in for the library this way to fail the steps that no
/// server can fail.
void SetInternetLoader(TXpInternetLoader loader);

}  // namespace xp
