// expat with handlers that only count.
#include <expat.h>

#include <cstdio>
#include <vector>

#include "bench/Runners.h"

namespace bench {
namespace {

// Each handler increments the int64_t installed by XML_SetUserData, so the result counts start
// tags, end tags, character-data callbacks and comments.
void XMLCALL CountStart(void* count, const XML_Char*, const XML_Char**) { ++*static_cast<int64_t*>(count); }
void XMLCALL CountEnd(void* count, const XML_Char*) { ++*static_cast<int64_t*>(count); }
void XMLCALL CountText(void* count, const XML_Char*, int) { ++*static_cast<int64_t*>(count); }
void XMLCALL CountComment(void* count, const XML_Char*) { ++*static_cast<int64_t*>(count); }

}  // namespace

int64_t ParseWithExpat(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  XML_Parser parser = XML_ParserCreate(nullptr);
  int64_t count = 0;
  XML_SetUserData(parser, &count);
  XML_SetElementHandler(parser, CountStart, CountEnd);
  XML_SetCharacterDataHandler(parser, CountText);
  XML_SetCommentHandler(parser, CountComment);
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (bool last = false; ok && !last;) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    // A short read marks the final chunk; when the file size is an exact multiple of 64 KiB, the
    // next read returns 0 and XML_Parse gets an empty final chunk.
    last = got < buffer.size();
    ok = XML_Parse(parser, buffer.data(), static_cast<int>(got), last) == XML_STATUS_OK;
  }
  XML_ParserFree(parser);
  std::fclose(file);
  return ok ? count : -1;
}

}  // namespace bench
