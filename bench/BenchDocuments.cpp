/*
 * Generates the benchmark's XML files by streaming ASCII text through DocumentFile, which either
 * copies bytes as they are or widens each one to UTF-16LE, and keeps a running byte count.
 * WriteMixedDocument and WriteDtdDocument write a fixed prologue, then append numbered records
 * through WriteRecords until that count reaches the target, then close the root element.
 * WriteLaughsDocument and WriteRepeatedEntityDocument instead declare entities whose expansion is
 * far larger than the file.
 */
#include "bench/BenchDocuments.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {
namespace {

/// A document file being written, in either encoding; counts the bytes written.
class DocumentFile {
 public:
  DocumentFile(const std::string& path, DocumentEncoding encoding)
      : out_(path, std::ios::binary | std::ios::trunc), encoding_(encoding) {
    if (!out_) throw std::runtime_error("cannot write " + path);
    // The byte-order mark goes first and is counted in written_, so size targets include its two
    // bytes.
    if (encoding_ == DocumentEncoding::kUtf16LE) WriteBytes("\xFF\xFE");
  }

  /// Writes ASCII text in the file's encoding.
  void Write(std::string_view text) {
    if (encoding_ == DocumentEncoding::kUtf8) {
      WriteBytes(text);
      return;
    }
    // wide_ is reused across calls; each ASCII byte becomes that byte followed by a zero byte, so
    // "ab" yields 'a',0,'b',0, four bytes.
    wide_.resize(2 * text.size());
    for (size_t i = 0; i < text.size(); ++i) wide_[2 * i] = text[i], wide_[2 * i + 1] = '\0';
    WriteBytes({wide_.data(), wide_.size()});
  }

  int64_t BytesWritten() const { return written_; }

 private:
  void WriteBytes(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    written_ += static_cast<int64_t>(bytes.size());
  }

  std::ofstream out_;
  DocumentEncoding encoding_;
  std::vector<char> wide_;
  int64_t written_ = 0;
};

// One record of the mixed document; `n` varies the names and values a little.
std::string MixedRecord(int64_t n) {
  const std::string id = std::to_string(n);
  // The kind cycles through k0 to k6 and the value is n*37 mod 1000; for example, n = 30 gives
  // kind k2 and value 110.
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
  // level is n mod 3, so it stays within the (0|1|2) list the DTD declares, and each code is c
  // plus a distinct number, as an ID attribute needs; &terms; itself refers to &company;, so its
  // expansion nests.
  return "  <item code=\"c" + id + "\" level=\"" + std::to_string(n % 3) + "\">\n"
         "    <label>&product; item " + id + "</label>\n"
         "    <owner>&company;</owner>\n"
         "    <size width=\"" + std::to_string(n % 100) + "\"/>\n"
         "    <note>Shipped by &company; under &terms;.</note>\n"
         "  </item>\n";
}

/// Writes records made by `record` until the file holds about `bytes` bytes.
template <typename Record>
void WriteRecords(DocumentFile& file, int64_t bytes, Record record) {
  // The size check runs before each record, so the file overshoots the target by up to one record
  // plus the closing tag, and a target already met by the prologue gives no records.
  for (int64_t n = 0; file.BytesWritten() < bytes; ++n) file.Write(record(n));
}

}  // namespace

void WriteMixedDocument(const std::string& path, int64_t bytes, DocumentEncoding encoding) {
  DocumentFile file(path, encoding);
  // The declaration names the encoding the bytes actually use, since the UTF-16LE file widens this
  // line too.
  file.Write(encoding == DocumentEncoding::kUtf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                 : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
  file.Write("<records>\n");
  WriteRecords(file, bytes, MixedRecord);
  file.Write("</records>\n");
}

void WriteDtdDocument(const std::string& path, int64_t bytes) {
  DocumentFile file(path, DocumentEncoding::kUtf8);
  file.Write("<?xml version=\"1.0\"?>\n"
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
             "]>\n<catalog>\n");
  WriteRecords(file, bytes, DtdRecord);
  file.Write("</catalog>\n");
}

void WriteLaughsDocument(const std::string& path) {
  DocumentFile file(path, DocumentEncoding::kUtf8);
  file.Write("<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n  <!ENTITY lol0 \"lol\">\n");
  for (int level = 1; level <= 9; ++level) {
    std::string entity = "  <!ENTITY lol" + std::to_string(level) + " \"";
    // Level k holds ten references to level k-1 and lol0 is the three characters lol, so lol9
    // expands to 3 × 10^9 characters.
    for (int i = 0; i < 10; ++i) entity += "&lol" + std::to_string(level - 1) + ';';
    file.Write(entity + "\">\n");
  }
  file.Write("]>\n<lolz>&lol9;</lolz>\n");
}

void WriteRepeatedEntityDocument(const std::string& path, int64_t entityBytes, int64_t references) {
  DocumentFile file(path, DocumentEncoding::kUtf8);
  file.Write("<?xml version=\"1.0\"?>\n<!DOCTYPE big [\n  <!ENTITY big \"");
  // The file holds the entityBytes x characters once plus five bytes per reference, while the text
  // expands to entityBytes × references; 200000 × 20000 gives 4 × 10^9 characters from a file of
  // about 300 KB.
  file.Write(std::string(static_cast<size_t>(entityBytes), 'x'));
  file.Write("\">\n]>\n<big>");
  for (int64_t i = 0; i < references; ++i) file.Write("&big;");
  file.Write("</big>\n");
}

}  // namespace bench
