#include "platform/posix/CurlTransfer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::posix {
namespace {

// How long one wait for the network lasts, so that a stall is seen within a second.
constexpr int kPollMilliseconds = 1000;

}  // namespace

CurlTransfer::CurlTransfer() : multi_(curl_multi_init()), easy_(curl_easy_init()) {
  if (multi_ == nullptr || easy_ == nullptr) {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    throw std::bad_alloc();
  }
}

CurlTransfer::~CurlTransfer() {
  Detach();
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
}

bool CurlTransfer::RunToEnd() {
  Start();
  while (!done_) Drive();
  Abandon();
  return result_ == CURLE_OK;
}

bool CurlTransfer::Start() {
  Detach();
  buffer_.clear();
  readOffset_ = 0;
  done_ = false;
  result_ = CURLE_OK;
  received_ = 0;
  lastArrival_ = std::chrono::steady_clock::now();
  // The callbacks are set here so that no owner can forget them: data always lands in the
  // buffer, and a stall always ends the transfer.
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnData);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
    done_ = true;
    result_ = CURLE_FAILED_INIT;
    return false;
  }
  attached_ = true;
  return WaitForData();
}

bool CurlTransfer::WaitForData() {
  while (Buffered() == 0 && !done_) Drive();
  return Buffered() > 0 || result_ == CURLE_OK;
}

void CurlTransfer::Abandon() {
  Detach();
  buffer_.clear();
  readOffset_ = 0;
}

size_t CurlTransfer::Take(void* out, size_t count) {
  const size_t taken = std::min(count, Buffered());
  std::memcpy(out, buffer_.data() + readOffset_, taken);
  readOffset_ += taken;
  if (readOffset_ == buffer_.size()) {
    buffer_.clear();
    readOffset_ = 0;
  }
  return taken;
}

size_t CurlTransfer::OnData(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  transfer->buffer_.append(data, size * count);
  return size * count;
}

int CurlTransfer::OnProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (received != transfer->received_) {
    transfer->received_ = received;
    transfer->lastArrival_ = now;
  }
  const bool stalled = transfer->stall_.count() > 0 && now - transfer->lastArrival_ >= transfer->stall_;
  return stalled ? 1 : 0;  // anything but 0 ends the transfer
}

void CurlTransfer::Drive() {
  int running = 0;
  if (curl_multi_perform(multi_, &running) != CURLM_OK) {
    result_ = CURLE_FAILED_INIT;
    Detach();
    return;
  }
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
      result_ = message->data.result;
      Detach();
    }
  }
  if (!done_ && Buffered() == 0) curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
}

void CurlTransfer::Detach() {
  // Removing the handle ends the transfer; a finished connection stays cached for the next.
  if (attached_) curl_multi_remove_handle(multi_, easy_);
  attached_ = false;
  done_ = true;
}

}  // namespace platform::posix
