// Fetching internet sources: an http or ftp location copied into a local temporary file.
//
// A fetch answers a stream on the temporary file, positioned at its end and holding every
// byte received, or null. Each step that fails adds one line to the caller's error lines and
// ends the fetch; only an ftp directory that cannot be entered lets the fetch go on from the
// login directory. A transfer that breaks off before its end, also one that stalls for
// longer than the network wait allows, leaves no copy. An http answer whose status is not a
// success raises EXpParserError "Http data not available from URL (status CODE TEXT)", with
// the URL (scheme included) as its file name; whatever a successful answer holds is the
// document. While network access is off, every fetch raises EXpParserError before anything is
// sent. The caller owns the stream and deletes its file (FileName()) when it is done with it;
// the file of a fetch that fails is deleted before the fetch ends.
#pragma once

#include <chrono>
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

/// How long fetches wait for the network unless SetNetworkTimeouts says otherwise: a
/// connection is given up after 10 seconds, a server that stops sending after 30.
inline constexpr platform::InternetTimeouts kXpNetworkTimeouts{std::chrono::seconds(10), std::chrono::seconds(30)};

/// Makes the fetches that follow wait for the network as `timeouts` say.
void SetNetworkTimeouts(const platform::InternetTimeouts& timeouts);

/// Turns network access off (false) or on again (true, the default) for the fetches that
/// follow. While it is off, a fetch raises "Network access is off, not fetched: URL".
void SetNetworkAccess(bool allowed);

/// Answers the internet library, or null when it cannot be loaded.
using TXpInternetLoader = std::function<platform::InternetLibrary*()>;

/// Makes LoadWinInet use `loader` (platform::LoadInternetLibrary when empty) and forgets the
/// library loaded so far. Tests stand in for the library this way to fail the steps that no
/// server can fail.
void SetInternetLoader(TXpInternetLoader loader);

}  // namespace xp
