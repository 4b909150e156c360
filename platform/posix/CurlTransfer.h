// A libcurl easy handle driven step by step, so that a transfer can be started, waited on
// and read in pieces the way a handle-based internet client reads.
#pragma once

#include <curl/curl.h>

#include <chrono>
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

  /// Makes every later transfer fail once `stall` has passed without a byte arriving (counted
  /// from its start); zero, the default, waits for ever.
  void SetStallTimeout(std::chrono::seconds stall) { stall_ = stall; }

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
  /// Called by libcurl at least once a second while it works; ends a stalled transfer.
  static int OnProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t toSend, curl_off_t sent);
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
  std::chrono::seconds stall_{0};
  curl_off_t received_ = 0;                            ///< bytes of the transfer seen so far
  std::chrono::steady_clock::time_point lastArrival_;  ///< when they last grew
};

}  // namespace platform::posix
