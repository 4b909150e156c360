// The documents the benchmarks read, written to files so every parser reads the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

/// How a generated document is stored. Its text is ASCII, so UTF-16LE only widens each byte.
enum class DocumentEncoding { kUtf8, kUtf16LE };

/// Writes a document of about `bytes` bytes in `encoding`: element-heavy records with
/// attributes, text, character and entity references, comments and CDATA sections. The
/// UTF-16LE form starts with a byte-order mark and holds half as many characters.
void WriteMixedDocument(const std::string& path, int64_t bytes, DocumentEncoding encoding);

/// Writes a document of about `bytes` bytes whose internal subset declares every element
/// and attribute it uses, with defaulted attributes and internal entities in the content.
void WriteDtdDocument(const std::string& path, int64_t bytes);

/// Writes "billion laughs": ten levels of entities of ten references each, about 3 GB of
/// text once expanded, referenced once from the document element.
void WriteLaughsDocument(const std::string& path);

/// Writes one entity of `entityBytes` characters referenced `references` times from content.
void WriteRepeatedEntityDocument(const std::string& path, int64_t entityBytes, int64_t references);

}  // namespace bench
