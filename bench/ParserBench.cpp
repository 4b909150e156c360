// Parses the same large documents with this parser (events only, no tree), with expat and
// with libxml2's SAX interface, and prints time, throughput and peak memory side by side.
//
//   parser_bench [MEGABYTES]   documents of about that size (default 50), made in the
//                              working directory as bench-utf8.xml and bench-utf16.xml
//
// Peak memory is the process's resident high-water mark, reset before each parser runs
// (Linux /proc), so each figure is that parser's own peak over the common baseline.

#include <expat.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "xml/parser/XpParser.h"

namespace {

/// What every parser reports, so that they do the same work and can be compared.
struct Counts {
  long elements = 0;
  long attributes = 0;
  long textUnits = 0;
  bool operator==(const Counts&) const = default;
};

std::string MakeDocument(size_t bytes) {
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
  for (long i = 0; document.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    document += "  <item id=\"i" + n + "\" name=\"Item number " + n + "\" kind=\"k&amp;" + std::to_string(i % 7) +
                "\">\n    <title>Title of item " + n +
                " with some text &lt;here&gt; and more words, caf\xC3\xA9</title>\n    <!-- comment " + n +
                " -->\n    <body><![CDATA[raw <data> " + n + "]]> text after &#233; cdata</body>\n  </item>\n";
  }
  return document + "</root>\n";
}

std::string ToUtf16(const std::string& utf8) {
  std::u16string text = u"\xFEFF" + platform::SystemToWide(utf8);
  const std::u16string declaration = u"encoding=\"UTF-8\"";
  text.replace(text.find(declaration), declaration.size(), u"encoding=\"UTF-16\"");
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

long PeakMemoryKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

/// Reads `path` in blocks and hands each to `feed`; the last call has `last` set.
void FeedFile(const std::string& path, const std::function<void(const char*, int, bool)>& feed) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> block(64 * 1024);
  for (;;) {
    file.read(block.data(), static_cast<std::streamsize>(block.size()));
    const int got = static_cast<int>(file.gcount());
    feed(block.data(), got, got == 0);
    if (got == 0) return;
  }
}

Counts RunXp(const std::string& path) {
  Counts counts;
  xp::TXpParser parser(nullptr);
  parser.OnStartElement = [&counts](rt::TObject*, const std::u16string&) { ++counts.elements; };
  parser.OnAttribute = [&counts](rt::TObject*, const std::u16string&, const std::u16string&, bool) {
    ++counts.attributes;
  };
  auto text = [&counts](rt::TObject*, const std::u16string& value) { counts.textUnits += static_cast<long>(value.size()); };
  parser.OnCharData = text;
  parser.OnCDATASection = text;
  parser.SetNormalizeData(false);
  if (!parser.ParseSource(path)) std::fprintf(stderr, "xp: %s\n", parser.ErrorLines().Text().c_str());
  return counts;
}

Counts RunExpat(const std::string& path) {
  Counts counts;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &counts);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char** attributes) {
    auto& c = *static_cast<Counts*>(data);
    ++c.elements;
    for (; *attributes != nullptr; attributes += 2) ++c.attributes;
  });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    // Expat counts UTF-8 bytes; count characters as the others do.
    for (int i = 0; i < length; ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++static_cast<Counts*>(data)->textUnits;
    }
  });
  FeedFile(path, [parser](const char* bytes, int count, bool last) {
    if (XML_Parse(parser, bytes, count, last) == XML_STATUS_ERROR) {
      std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
    }
  });
  XML_ParserFree(parser);
  return counts;
}

Counts RunLibxml2(const std::string& path) {
  Counts counts;
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
                          int attributes, int, const xmlChar**) {
    auto& c = *static_cast<Counts*>(data);
    ++c.elements;
    c.attributes += attributes;
  };
  auto text = [](void* data, const xmlChar* value, int length) {
    for (int i = 0; i < length; ++i) {
      if ((value[i] & 0xC0) != 0x80) ++static_cast<Counts*>(data)->textUnits;
    }
  };
  sax.characters = text;
  sax.cdataBlock = text;
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, &counts, nullptr, 0, nullptr);
  FeedFile(path, [context](const char* bytes, int count, bool last) { xmlParseChunk(context, bytes, count, last); });
  if (!context->wellFormed) std::fprintf(stderr, "libxml2: not well-formed\n");
  xmlFreeParserCtxt(context);
  return counts;
}

void Measure(const char* name, const std::string& path, double megabytes, Counts (*run)(const std::string&)) {
  ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  const Counts counts = run(path);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("  %-8s %7.3f s %8.1f MB/s %8ld KB peak   (%ld elements, %ld attributes, %ld text units)\n", name,
              seconds, megabytes / seconds, PeakMemoryKb(), counts.elements, counts.attributes, counts.textUnits);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? static_cast<size_t>(std::stoul(argv[1])) : 50;
  const std::string utf8 = MakeDocument(megabytes * 1000 * 1000);
  std::ofstream("bench-utf8.xml", std::ios::binary) << utf8;
  std::ofstream("bench-utf16.xml", std::ios::binary) << ToUtf16(utf8);
  xmlInitParser();
  for (const char* path : {"bench-utf8.xml", "bench-utf16.xml"}) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const double size = static_cast<double>(file.tellg()) / 1e6;
    std::printf("%s (%.1f MB)\n", path, size);
    Measure("xp", path, size, RunXp);
    Measure("expat", path, size, RunExpat);
    Measure("libxml2", path, size, RunLibxml2);
  }
  xmlCleanupParser();
  return 0;
}
