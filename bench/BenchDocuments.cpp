#include "bench/BenchDocuments.h"

#include <fstream>
#include <string>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

std::ofstream OpenForWriting(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  return out;
}

// One record of the mixed document; `n` varies the names and values a little.
std::string MixedRecord(int64_t n) {
  const std::string id = std::to_string(n);
  return "  <record id=\"r" + id + "\" kind=\"k" + std::to_string(n % 7) +
         "\" note='a &amp; b'>\n"
         "    <name>Record number " + id + " &lt;with markup&gt; and &#233;t&#xE9;</name>\n"
         "    <!-- a comment about record " + id + " -->\n"
         "    <data><![CDATA[raw <text> & more ]]></data>\n"
         "    <value unit=\"cm\" scale=\"2\">" + std::to_string(n * 37 % 1000) + "</value>\n"
         "    <text>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
         "tempor incididunt ut labore et dolore magna aliqua.</text>\n"
         "  </record>\n";
}

std::string DtdRecord(int64_t n) {
  const std::string id = std::to_string(n);
  return "  <item code=\"c" + id + "\" level=\"" + std::to_string(n % 3) + "\">\n"
         "    <label>&product; item " + id + "</label>\n"
         "    <owner>&company;</owner>\n"
         "    <size width=\"" + std::to_string(n % 100) + "\"/>\n"
         "    <note>Shipped by &company; under &terms;.</note>\n"
         "  </item>\n";
}

}  // namespace

void WriteMixedDocument(const std::string& path, int64_t bytes) {
  std::ofstream out = OpenForWriting(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>\n";
  for (int64_t n = 0, written = 0; written < bytes; ++n) {
    const std::string record = MixedRecord(n);
    out << record;
    written += static_cast<int64_t>(record.size());
  }
  out << "</records>\n";
}

void WriteUtf16Copy(const std::string& utf8Path, const std::string& utf16Path) {
  std::ifstream in(utf8Path, std::ios::binary);
  std::ofstream out = OpenForWriting(utf16Path);
  out.put(static_cast<char>(0xFF)).put(static_cast<char>(0xFE));
  // The mixed document is ASCII, so each byte is one UTF-16 unit; only its declaration changes.
  std::string utf8Declaration;
  std::getline(in, utf8Declaration);
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";
  for (const char c : declaration) out.put(c).put('\0');
  std::vector<char> chunk(1 << 16);
  std::vector<char> wide(2 * chunk.size());
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    const auto count = static_cast<size_t>(in.gcount());
    for (size_t i = 0; i < count; ++i) wide[2 * i] = chunk[i], wide[2 * i + 1] = 0;
    out.write(wide.data(), static_cast<std::streamsize>(2 * count));
  }
}

void WriteDtdDocument(const std::string& path, int64_t bytes) {
  std::ofstream out = OpenForWriting(path);
  out << "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE catalog [\n"
         "  <!ELEMENT catalog (item*)>\n"
         "  <!ELEMENT item (label, owner, size, note?)>\n"
         "  <!ELEMENT label (#PCDATA)>\n"
         "  <!ELEMENT owner (#PCDATA)>\n"
         "  <!ELEMENT size EMPTY>\n"
         "  <!ELEMENT note (#PCDATA)>\n"
         "  <!ATTLIST item code ID #REQUIRED level (0|1|2) \"0\" status CDATA \"active\">\n"
         "  <!ATTLIST size width NMTOKEN #REQUIRED unit CDATA #FIXED \"mm\">\n"
         "  <!ENTITY company \"Example Components Ltd\">\n"
         "  <!ENTITY product \"Widget\">\n"
         "  <!ENTITY terms \"the usual &company; terms\">\n"
         "]>\n<catalog>\n";
  for (int64_t n = 0, written = 0; written < bytes; ++n) {
    const std::string record = DtdRecord(n);
    out << record;
    written += static_cast<int64_t>(record.size());
  }
  out << "</catalog>\n";
}

void WriteLaughsDocument(const std::string& path) {
  std::ofstream out = OpenForWriting(path);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n  <!ENTITY lol0 \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    out << "  <!ENTITY lol" << level << " \"";
    for (int i = 0; i < 10; ++i) out << "&lol" << level - 1 << ';';
    out << "\">\n";
  }
  out << "]>\n<lolz>&lol9;</lolz>\n";
}

void WriteQuadraticDocument(const std::string& path, int64_t entityBytes, int64_t references) {
  std::ofstream out = OpenForWriting(path);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE big [\n  <!ENTITY big \"" << std::string(static_cast<size_t>(entityBytes), 'x')
      << "\">\n]>\n<big>";
  for (int64_t i = 0; i < references; ++i) out << "&big;";
  out << "</big>\n";
}

}  // namespace bench
