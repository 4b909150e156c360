// A fixture for the installer's instructions: a scratch Wine prefix with drive C: linked
// from dosdevices as Wine does it, a document to build instruction elements in, and the
// installer under test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "installer/XMLInstaller.h"
#include "tests/support/TempWinePrefix.h"
#include "xml/dom/XpDOM.h"

namespace inst {

class InstallerTest : public testsupport::TempWinePrefix {
 protected:
  /// An attribute or a child element of an instruction: its name and its text.
  struct Part {
    std::u16string name;
    std::u16string text;
  };

  void SetUp() override {
    TempWinePrefix::SetUp();
    std::filesystem::create_directories(prefix_ / "drive_c");
    std::filesystem::create_directories(prefix_ / "dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix_ / "dosdevices" / "c:");
    installer_ = std::make_unique<TXMLInstaller>();
  }

  void TearDown() override {
    installer_.reset();
    TempWinePrefix::TearDown();
  }

  /// The native path of `path` on drive C:, written with "/".
  std::filesystem::path OnDriveC(const std::string& path) const {
    return prefix_ / "drive_c" / path;
  }

  /// Writes the file `path` of drive C: with its directories; with `time`, sets its
  /// last-write time too.
  void WriteFile(const std::string& path, const std::string& content,
                 std::optional<std::chrono::system_clock::time_point> time = std::nullopt) const {
    const std::filesystem::path native = OnDriveC(path);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << content;
    if (time) std::filesystem::last_write_time(native, std::chrono::file_clock::from_sys(*time));
  }

  /// The content of the file `path` of drive C:, or nothing when it does not exist.
  std::optional<std::string> ReadFile(const std::string& path) const {
    std::ifstream in(OnDriveC(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  /// A new instruction element with `attributes` and child elements `children`, each child
  /// holding one text node; the document holds it.
  const xp::TXpElement& Instruction(const std::u16string& name,
                                    std::initializer_list<Part> attributes,
                                    std::initializer_list<Part> children = {}) {
    xp::TXpNodeRef<xp::TXpElement> element = doc_->CreateElement(name);
    for (const Part& attribute : attributes) {
      xp::TXpNodeRef<xp::TXpAttribute> node = doc_->CreateAttribute(attribute.name);
      node->SetNodeValue(attribute.text);
      element->SetAttributeNode(node.Get());
    }
    for (const Part& child : children) {
      xp::TXpNodeRef<xp::TXpElement> node = doc_->CreateElement(child.name);
      node->AppendChild(doc_->CreateTextNode(child.text).Get());
      element->AppendChild(node.Get());
    }
    doc_->AppendChild(element.Get());
    return *element;
  }

  /// The errors gathered so far, as one text.
  std::string Errors() const { return installer_->Errors().Text(); }

  std::unique_ptr<TXMLInstaller> installer_;
  xp::TXpNodeRef<xp::TXpDocument> doc_ = xp::MakeNode<xp::TXpDocument>();
};

/// A calendar time in UTC, for last-write times.
inline std::chrono::system_clock::time_point UtcTime(int year, unsigned month, unsigned day,
                                                     int hour = 12) {
  return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour};
}

}  // namespace inst
