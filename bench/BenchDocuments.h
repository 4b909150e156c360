// The documents the benchmarks read, written to files so every parser reads the same bytes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

/// Writes a UTF-8 document of about `bytes` bytes: records with attributes, text, character
/// and entity references, comments and CDATA sections.
void WriteMixedDocument(const std::string& path, int64_t bytes);

/// Writes the same document as UTF-16LE with a byte-order mark.
void WriteUtf16Copy(const std::string& utf8Path, const std::string& utf16Path);

/// Writes a document of about `bytes` bytes whose internal subset declares every element
/// and attribute it uses, with defaulted attributes and internal entities in the content.
void WriteDtdDocument(const std::string& path, int64_t bytes);

/// Writes "billion laughs": ten levels of entities of ten references each, about 3 GB of
/// text once expanded, referenced once from the document element.
void WriteLaughsDocument(const std::string& path);

/// Writes one entity of `entityBytes` characters referenced `references` times from content.
void WriteQuadraticDocument(const std::string& path, int64_t entityBytes, int64_t references);

}  // namespace bench
