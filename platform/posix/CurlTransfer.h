// A libcurl easy handle driven step by step, so that a transfer can be started, waited on
// and read in pieces the way a handle-based internet client reads.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

namespace platform::posix {

/// One easy handle with a multi handle of its own. Connections stay cached in the multi
/// handle from one transfer to the next, so the steps of an ftp session share one login.
/// The handle's options are set by the owner between transfers.
class CurlTransfer {
 public:
  /// Throws std::bad_alloc when libcurl cannot make its handles.
  CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;
  ~CurlTransfer();

  CURL* Handle() const { return easy_; }

  /// Runs a transfer to its end, dropping any data; true when it succeeded.
  bool RunToEnd();
  /// Starts a transfer and waits until its first data arrives or it ends; false when it
  /// ended in failure before any data.
  bool Start();
  /// Waits until data is buffered or the transfer ends; false when it failed with nothing
  /// left to read.
  bool WaitForData();

  /// Ends the transfer where it stands and drops what is buffered.
  void Abandon();

  size_t Buffered() const { return buffer_.size() - readOffset_; }
  /// Moves up to `count` buffered bytes into `out`; answers how many.
  size_t Take(void* out, size_t count);

 private:
  static size_t OnData(char* data, size_t size, size_t count, void* self);
  /// Lets libcurl work once, then waits for the network when nothing came.
  void Drive();
  void Detach();

  CURLM* multi_;
  CURL* easy_;
  bool attached_ = false;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  std::string buffer_;
  size_t readOffset_ = 0;
};

}  // namespace platform::posix
