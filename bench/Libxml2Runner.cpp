// libxml2's SAX2 interface with handlers that only count; entities are substituted.
#include <libxml/parser.h>
#include <libxml/SAX2.h>

#include <cstdio>
#include <vector>

#include "bench/Runners.h"

namespace bench {
namespace {

int64_t& CountOf(void* context) {
  // The count lives behind the parser context's _private pointer, which is set right after the
  // context is created.
  return *static_cast<int64_t*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void CountStart(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                const xmlChar**) {
  ++CountOf(context);
}
void CountEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { ++CountOf(context); }
void CountText(void* context, const xmlChar*, int) { ++CountOf(context); }
void CountComment(void* context, const xmlChar*) { ++CountOf(context); }

}  // namespace

int64_t ParseWithLibxml2Sax(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  xmlSAXHandler handler;
  // Starting from the default SAX2 handlers and replacing only these five leaves libxml2's own
  // handling for every other event; text and CDATA feed the same counter.
  xmlSAXVersion(&handler, 2);
  handler.startElementNs = CountStart;
  handler.endElementNs = CountEnd;
  handler.characters = CountText;
  handler.cdataBlock = CountText;
  handler.comment = CountComment;
  int64_t count = 0;
  std::vector<char> buffer(1 << 16);
  // Only four bytes go in at creation, enough for the context to detect the encoding before the
  // rest arrives in 64 KiB chunks.
  size_t got = std::fread(buffer.data(), 1, 4, file);
  xmlParserCtxtPtr context =
      xmlCreatePushParserCtxt(&handler, nullptr, buffer.data(), static_cast<int>(got), path.c_str());
  context->_private = &count;
  // NOENT substitutes entity references into the content, and HUGE lifts libxml2's built-in size
  // limits.
  xmlCtxtUseOptions(context, XML_PARSE_NOENT | XML_PARSE_HUGE);
  bool ok = true;
  for (bool last = false; ok && !last;) {
    got = std::fread(buffer.data(), 1, buffer.size(), file);
    last = got < buffer.size();
    ok = xmlParseChunk(context, buffer.data(), static_cast<int>(got), last) == 0;
  }
  ok = ok && context->wellFormed;
  // The default start-of-document handler left in place can build myDoc, so it is freed here
  // before the context.
  if (context->myDoc) xmlFreeDoc(context->myDoc);
  xmlFreeParserCtxt(context);
  std::fclose(file);
  return ok ? count : -1;
}

}  // namespace bench
