/*
 * Parses the text of one Wine registry file into key sections, their values and a list of lines
 * that failed. It keeps the whole text, so each section's byte span can later be cut out.
 * ParseWineRegistry hands the text to a Parser, which checks the header and then pulls lines from
 * a LineSource one at a time, dispatching on the first character. Each line is read through a
 * Cursor, and quoted or bracketed text goes through ReadEscaped, which turns escapes and code-page
 * bytes into UTF-16. The Parser's only state is whether the last key line parsed; option and value
 * lines attach to the last section only while it is set.
 */
#include "platform/posix/registry/WineRegistryFile.h"

#include <charconv>

#include "platform/CodePage.h"

namespace platform::posix {
namespace {

// Beyond this a time in seconds would not fit the 100-nanosecond count.
constexpr int64_t kLatestTimeInSeconds = 900000000000;
// A hostile file could hold millions of bad lines; the first ones say enough.
constexpr size_t kMaxProblems = 100;
// Windows nests keys no deeper; a deeper path is refused rather than built into a tree.
constexpr size_t kMaxKeyDepth = 512;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// The file's lines one by one, without their line breaks (LF or CR LF).
class LineSource {
 public:
  explicit LineSource(std::string_view text) : text_(text) {}

  /// Moves to the next line; false at the end of the text.
  bool Next() {
    // next_ is the offset just past the last line break read, so a text ending in "\n" gives no
    // empty last line and an empty text gives no line at all.
    if (next_ >= text_.size()) return false;
    start_ = next_;
    size_t stop = text_.find('\n', start_);
    next_ = stop == std::string_view::npos ? text_.size() : stop + 1;
    if (stop == std::string_view::npos) stop = text_.size();
    // Only a CR right before the LF is dropped: "a\r\n" yields "a", while a CR anywhere else stays
    // in the line.
    if (stop > start_ && text_[stop - 1] == '\r') --stop;
    line_ = text_.substr(start_, stop - start_);
    ++number_;
    return true;
  }

  std::string_view Line() const { return line_; }
  size_t Start() const { return start_; }
  int Number() const { return number_; }

 private:
  std::string_view text_;
  std::string_view line_;
  size_t start_ = 0;
  size_t next_ = 0;
  int number_ = 0;
};

/// A read position inside one line.
class Cursor {
 public:
  explicit Cursor(std::string_view line) : line_(line) {}

  bool AtEnd() const { return pos_ >= line_.size(); }
  char Peek() const { return AtEnd() ? '\0' : line_[pos_]; }
  char Take() { return line_[pos_++]; }
  size_t Pos() const { return pos_; }
  std::string_view Line() const { return line_; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++pos_;
  }
  bool RestIsBlank() {
    SkipBlanks();
    return AtEnd();
  }
  /// Consumes `literal` when the line continues with it.
  bool Eat(std::string_view literal) {
    if (line_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }
  /// Reads up to `maxDigits` hex digits; false when there is none.
  bool ReadHex(size_t maxDigits, uint32_t& value) {
    // Digits accumulate most significant first, e.g. "2a" gives 2*16+10 = 42; no caller asks for
    // more than 8 digits, so the value fits in 32 bits.
    value = 0;
    size_t digits = 0;
    while (digits < maxDigits && !AtEnd() && HexDigitValue(Peek()) >= 0) {
      value = value * 16 + static_cast<uint32_t>(HexDigitValue(Take()));
      ++digits;
    }
    return digits > 0;
  }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

char16_t ControlEscape(char c) {
  switch (c) {
    case 'a': return 0x07;
    case 'b': return 0x08;
    case 'e': return 0x1B;
    case 'f': return 0x0C;
    case 'n': return 0x0A;
    case 'r': return 0x0D;
    case 't': return 0x09;
    case 'v': return 0x0B;
    default: return 0;
  }
}

// Reads text as the file escapes it, up to an unescaped `terminator`, which is consumed.
// Bytes outside escapes are in the system code page. `separators` collects where the
// escapes that give "\" (the separators of a key path) begin and end. False when the
// terminator is missing.
bool ReadEscaped(Cursor& in, char terminator, std::u16string& out,
                 std::vector<std::pair<size_t, size_t>>* separators = nullptr) {
  // Unescaped bytes are gathered and converted as one run, so a multi-byte character of the system
  // code page is decoded whole rather than byte by byte.
  std::string pending;
  const auto flush = [&] {
    out += SystemToWide(pending);
    pending.clear();
  };
  while (!in.AtEnd()) {
    const size_t at = in.Pos();
    const char c = in.Take();
    if (c == terminator) {
      flush();
      return true;
    }
    if (c != '\\') {
      pending.push_back(c);
      continue;
    }
    if (in.AtEnd()) break;
    flush();
    const char escaped = in.Take();
    uint32_t unit = ControlEscape(escaped);
    if (escaped == 'x') {
      // \x takes up to 4 hex digits, e.g. \x41 gives unit 0x41; with no digit after it, the x
      // stands for itself.
      if (!in.ReadHex(4, unit)) unit = 'x';
    } else if (escaped >= '0' && escaped <= '7') {
      // Octal takes one to three digits, e.g. \101 gives 1*64+0*8+1 = 65; the largest, \777, is
      // 511 and fits a char16_t.
      unit = static_cast<uint32_t>(escaped - '0');
      for (int digits = 1; digits < 3 && in.Peek() >= '0' && in.Peek() <= '7'; ++digits) {
        unit = unit * 8 + static_cast<uint32_t>(in.Take() - '0');
      }
    } else if (unit == 0) {
      unit = static_cast<unsigned char>(escaped);
      if (unit >= 0x80) {  // an escaped byte of a multi-byte character stands for itself
        pending.push_back(escaped);
        continue;
      }
    }
    if (unit == '\\' && separators) separators->emplace_back(at, in.Pos());
    out.push_back(static_cast<char16_t>(unit));
  }
  return false;
}

void AppendUtf16Le(std::string& data, std::u16string_view text) {
  for (const char16_t unit : text) {
    data.push_back(static_cast<char>(unit & 0xFF));
    data.push_back(static_cast<char>(unit >> 8));
  }
}

class Parser {
 public:
  explicit Parser(WineRegistryFile& file) : file_(file), lines_(file.text) {}

  void Run() {
    // The header must be the whole first line, apart from a trailing CR; otherwise one problem is
    // recorded, recognised stays false and no section is read.
    if (!lines_.Next() || lines_.Line() != kWineRegistryHeader) {
      Problem("not a Wine registry file: the first line is not \"" +
              std::string(kWineRegistryHeader) + "\"");
      return;
    }
    file_.recognised = true;
    while (lines_.Next()) ParseLine();
    EndSection(file_.text.size());
  }

 private:
  void Problem(std::string reason) {
    if (file_.problems.size() < kMaxProblems) {
      file_.problems.push_back({lines_.Number() == 0 ? 1 : lines_.Number(), std::move(reason)});
    }
  }

  // sections.back() is the last key line's section only while inSection_ is set; after a key line
  // that failed it would be an earlier key's, so null is returned instead.
  WineRegistrySection* Current() { return inSection_ ? &file_.sections.back() : nullptr; }

  void EndSection(size_t end) {
    if (inSection_) file_.sections.back().end = end;
    inSection_ = false;
  }

  void ParseLine() {
    const std::string_view line = lines_.Line();
    if (line.empty()) return;
    switch (line[0]) {
      case '[': return ParseKeyLine();
      case ';': return;
      case '#': return ParseOptionLine();
      case '"':
      case '@': return ParseValueLine();
      default:
        // A line of only spaces and tabs is skipped like an empty one; any other first character,
        // including a blank before text, is a problem.
        if (Cursor(line).RestIsBlank()) return;
        Problem("unrecognised line");
    }
  }

  void ParseKeyLine() {
    // The previous section ends where this line begins, whether or not this line parses, so after
    // a failed key line the following lines lie in no section's span.
    EndSection(lines_.Start());
    Cursor in(lines_.Line());
    in.Take();  // "["
    std::u16string path;
    std::vector<std::pair<size_t, size_t>> separators;
    if (!ReadEscaped(in, ']', path, &separators)) return Problem("key line without \"]\"");
    WineRegistrySection section;
    size_t nameStart = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
      if (i < path.size() && path[i] != u'\\') continue;
      if (i == nameStart) return Problem("key path with an empty key name");
      if (section.path.size() == kMaxKeyDepth) return Problem("key path deeper than 512 keys");
      section.path.push_back(path.substr(nameStart, i - nameStart));
      nameStart = i + 1;
    }
    // Each separator span closes one escaped name and the next name starts after it; for [A\\B]
    // the spans are 2-4 and 5-6, giving A (1-2) and B (4-5).
    size_t escapedStart = 1;
    separators.emplace_back(in.Pos() - 1, in.Pos());  // the "]" ends the last name
    for (const auto& [separatorStart, separatorEnd] : separators) {
      section.escapedPath.emplace_back(
          in.Line().substr(escapedStart, separatorStart - escapedStart));
      escapedStart = separatorEnd;
    }
    in.SkipBlanks();
    const std::string_view rest = in.Line().substr(in.Pos());
    int64_t seconds = 0;
    const auto [digitsEnd, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
    // No digits at all (invalid_argument) means the optional time is absent; out_of_range still
    // counts as a time, so that it is reported as out of range rather than as trailing text.
    const bool hasTime = error == std::errc() || error == std::errc::result_out_of_range;
    if (hasTime && (error != std::errc() || seconds < 0 || seconds > kLatestTimeInSeconds)) {
      return Problem("key time out of range");
    }
    if (!Cursor(rest.substr(static_cast<size_t>(digitsEnd - rest.data()))).RestIsBlank()) {
      return Problem("unexpected text after the key path");
    }
    // Without a time, seconds stays 0 and the section gets RegistryTimeOf(0); a later "#time="
    // line can replace it.
    section.lastWriteTime = RegistryTimeOf(seconds);
    section.begin = lines_.Start();
    file_.sections.push_back(std::move(section));
    inSection_ = true;
  }

  void ParseOptionLine() {
    WineRegistrySection* section = Current();
    if (!section) return;  // file options such as "#arch=win64"
    Cursor in(lines_.Line());
    if (in.Eat("#link")) {
      section->link = true;
    } else if (in.Eat("#time=")) {
      uint32_t high = 0;
      uint32_t low = 0;
      const std::string_view digits = in.Line().substr(in.Pos());
      if (digits.empty() || digits.size() > 16) return Problem("malformed \"#time=\"");
      // The last 8 digits are the low half and any before them the high half; e.g. the 15 digits
      // 1d9a2b3c4d5e6f7 give high 0x1d9a2b3 and low 0xc4d5e6f7.
      const size_t highDigits = digits.size() > 8 ? digits.size() - 8 : 0;
      Cursor highPart(digits.substr(0, highDigits));
      Cursor lowPart(digits.substr(highDigits));
      // Both parts must be read to their end, so a non-hex character anywhere is refused; a high
      // half above 0x7FFFFFFF would make the 64-bit time negative.
      if ((highDigits > 0 && !highPart.ReadHex(8, high)) || !highPart.AtEnd() ||
          !lowPart.ReadHex(8, low) || !lowPart.AtEnd() || high > 0x7FFFFFFF) {
        return Problem("malformed \"#time=\"");
      }
      section->lastWriteTime = static_cast<int64_t>((uint64_t{high} << 32) | low);
    }
    // "#class=" and options this reader does not know carry nothing it needs.
  }

  void ParseValueLine() {
    WineRegistrySection* section = Current();
    // Taken before parsing, because hex data continued over lines advances lines_, and a problem
    // is reported on the line where the value starts rather than the later line Problem would use.
    const int firstLine = lines_.Number();
    WineRegistryValue value;
    std::string reason;
    const bool parsed = ParseValue(value, reason);
    if (!parsed) {
      if (file_.problems.size() < kMaxProblems) file_.problems.push_back({firstLine, reason});
      return;
    }
    // Values below a key line that did not parse belong to no key.
    if (section) section->values.push_back(std::move(value));
  }

  bool ParseValue(WineRegistryValue& value, std::string& reason) {
    Cursor in(lines_.Line());
    // ParseLine chose this method by the first character, so it is '"' or '@'; for '@' no name is
    // read and the name stays empty.
    if (in.Take() == '"' && !ReadEscaped(in, '"', value.name)) {
      reason = "value name without closing quote";
      return false;
    }
    in.SkipBlanks();
    if (!in.Eat("=")) {
      reason = "value without \"=\"";
      return false;
    }
    in.SkipBlanks();
    if (in.Peek() == '"') {
      value.type = registry::kRegSz;
      return ReadTextData(in, value, reason);
    }
    if (in.Eat("str")) {
      return ReadType(in, "str", registry::kRegSz, value, reason) &&
             ReadTextData(in, value, reason);
    }
    if (in.Eat("hex")) {
      return ReadType(in, "hex", registry::kRegBinary, value, reason) &&
             ReadHexData(in, value, reason);
    }
    if (in.Eat("dword:")) {
      uint32_t number = 0;
      if (!in.ReadHex(8, number) || !in.RestIsBlank()) {
        reason = "malformed dword";
        return false;
      }
      value.type = registry::kRegDword;
      for (int shift = 0; shift < 32; shift += 8) {
        value.data.push_back(static_cast<char>((number >> shift) & 0xFF));
      }
      return true;
    }
    reason = "unrecognised value data";
    return false;
  }

  // After "str" or "hex": ":" for the type `plain`, or "(N):" for type N (hex digits).
  static bool ReadType(Cursor& in, std::string_view kind, registry::ValueType plain,
                       WineRegistryValue& value, std::string& reason) {
    value.type = plain;
    if (in.Eat(":")) return true;
    uint32_t type = 0;
    if (in.Eat("(") && in.ReadHex(8, type) && in.Eat("):")) {
      value.type = type;
      return true;
    }
    reason = "malformed \"" + std::string(kind) + "(\" type";
    return false;
  }

  static bool ReadTextData(Cursor& in, WineRegistryValue& value, std::string& reason) {
    std::u16string text;
    if (!in.Eat("\"") || !ReadEscaped(in, '"', text)) {
      reason = "text without closing quote";
      return false;
    }
    if (!in.RestIsBlank()) {
      reason = "unexpected text after the value";
      return false;
    }
    // The terminating NUL is stored as part of the data, so "ab" gives six bytes: 61 00 62 00 00
    // 00.
    text.push_back(u'\0');
    AppendUtf16Le(value.data, text);
    return true;
  }

  // Reads "01,02,..." and its continuation lines, each a "\" at the end of the one before.
  bool ReadHexData(Cursor in, WineRegistryValue& value, std::string& reason) {
    // The cursor is a copy, replaced by one over each continuation line; lines_ advances with it,
    // so Run resumes after the value's last line.
    for (;;) {
      in.SkipBlanks();
      if (in.AtEnd()) return true;
      if (in.Peek() == '\\') {
        in.Take();
        if (!in.RestIsBlank()) break;
        if (!lines_.Next()) {
          reason = "hex data continued past the end of the file";
          return false;
        }
        in = Cursor(lines_.Line());
        continue;
      }
      uint32_t byte = 0;
      if (!in.ReadHex(2, byte)) break;
      value.data.push_back(static_cast<char>(byte));
      in.SkipBlanks();
      // After a byte only a comma, the line's end or a continuation backslash may follow, so
      // "0102" is refused; a trailing comma or an empty hex: is accepted.
      if (!in.Eat(",") && !in.AtEnd() && in.Peek() != '\\') break;
    }
    reason = "malformed hex data";
    return false;
  }

  WineRegistryFile& file_;
  LineSource lines_;
  bool inSection_ = false;
};

}  // namespace

// Sections keep only offsets and copied strings, never views into the text, so returning the file
// by value leaves them valid.
WineRegistryFile ParseWineRegistry(std::string text) {
  WineRegistryFile file;
  file.text = std::move(text);
  Parser(file).Run();
  return file;
}

}  // namespace platform::posix
