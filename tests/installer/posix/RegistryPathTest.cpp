// The registrypath instruction over registry files: the four outcomes of the read, the path
// adjustments, the default, and the error lines.
#include <gtest/gtest.h>

#include "installer/Registry.h"
#include "platform/CodePage.h"
#include "tests/installer/posix/InstallerFixture.h"

namespace inst {
namespace {

// A user hive in Wine's text format. Path, Bin and BinSlash store paths without and with a
// trailing "\", Empty holds empty text, Expand is stored with type 2 (expandable text), and Num is
// a DWORD.
const char kUserReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\X] 1700000000\n"
    "#time=1d9a1b2c3d4e5f6\n"
    "\"Path\"=\"C:\\\\Prog\"\n"
    "\"Bin\"=\"C:\\\\Prog\\\\Bin\"\n"
    "\"BinSlash\"=\"C:\\\\Prog\\\\Bin\\\\\"\n"
    "\"Short\"=\"C:\\\\A\"\n"
    "\"Empty\"=\"\"\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\App\"\n"
    "\"Num\"=dword:0000002a\n";

// The machine hive holds Vendor at its top and SOFTWARE\Machine, for the rows whose keys do not
// select the user.
const char kSystemReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "[Vendor] 1700000000\n"
    "\"Dir\"=\"D:\\\\Vendor\"\n"
    "\n"
    "[SOFTWARE\\\\Machine] 1700000000\n"
    "\"Dir\"=\"E:\\\\Machine\"\n";

class RegistryPathTest : public InstallerTest {
 protected:
  void SetUp() override {
    InstallerTest::SetUp();
    WriteHive("user.reg", kUserReg);
    WriteHive("system.reg", kSystemReg);
  }
};

// Backup and append apply to a path read from the registry. "Bin" gives "C:\Prog\Bin\", backup 1
// leaves "C:\Prog\", and append "Tools" makes "C:\Prog\Tools\". The backup text may carry spaces
// and a plus sign or be a "$" hexadecimal number, child names ignore case, and their order does
// not matter.
TEST_F(RegistryPathTest, DefinesTheVariableOrRecordsWhyNot) {
  const std::u16string x = u"HKEY_CURRENT_USER\\Software\\X";
  // A backup that is no number strips nothing, and of several appends only the last counts, so
  // "Path" with "B" gives "C:\Prog\B\".
  const struct {
    const char* what;
    // A default replaces a missing key, an absent key attribute or empty data. It is taken as it
    // stands with a trailing "\", without backup or append. A backup that strips everything is an
    // error even when a default is given.
    std::initializer_list<InstallerTest::Part> attributes;
    std::initializer_list<InstallerTest::Part> children;
    // This is the result of ProcessRegistryPath; every row where it is false also records an error
    // line and defines no variable.
    bool goesOn;
    const char* value;  // null: no variable
    const char* errors;
  } rows[] = {
      {"plain",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Path"}},
       {},
       true,
       "C:\\Prog\\",
       ""},
      {"root and names ignore case",
       {{u"name", u"%P%"}, {u"key", u"hkey_current_user\\SOFTWARE\\x"}, {u"stringvalue", u"PATH"}},
       {},
       true,
       "C:\\Prog\\",
       ""},
      {"backup and append",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Bin"}},
       {{u"backup", u"1"}, {u"append", u"Tools"}},
       true,
       "C:\\Prog\\Tools\\",
       ""},
      {"backup of a path stored with its delimiter",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"BinSlash"}},
       {{u"append", u"Tools"}, {u"BACKUP", u"  +1"}},
       true,
       "C:\\Prog\\Tools\\",
       ""},
      {"backup in hexadecimal, append from the root",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Bin"}},
       {{u"backup", u"$2"}, {u"append", u"\\Data\\"}},
       true,
       "C:\\Data\\",
       ""},
      {"backup that is no number, a later append wins",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Path"}},
       {{u"backup", u"two"}, {u"append", u"A"}, {u"append", u"B"}},
       true,
       "C:\\Prog\\B\\",
       ""},
      // A path stripped away, or empty text, would name the root of a drive.
      {"backup past the root",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Short"}},
       {{u"backup", u"5"}, {u"append", u"A"}, {u"default", u"D:\\Fallback"}},
       false,
       nullptr,
       "The variable \"%P%\" has no path: backup 5 strips all of \"C:\\A\\\"\r\n"},
      {"empty data",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Empty"}},
       {},
       false,
       nullptr,
       "The registry value \"Empty\" does not exist in the registry key "
       "\"HKEY_CURRENT_USER\\Software\\X\"\r\n"},
      {"empty data with a default",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Empty"}},
       {{u"default", u"D:\\Fallback"}, {u"backup", u"1"}},
       true,
       "D:\\Fallback\\",
       ""},
      {"expandable text as stored",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Expand"}},
       {},
       true,
       "%ProgramFiles%\\App\\",
       ""},
      {"a found path beats the default",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Path"}},
       {{u"default", u"D:\\Fallback"}},
       true,
       "C:\\Prog\\",
       ""},
      {"key without a delimiter is under the machine",
       {{u"name", u"%V%"}, {u"key", u"Vendor"}, {u"stringvalue", u"Dir"}},
       {},
       true,
       "D:\\Vendor\\",
       ""},
      {"any first component is dropped",
       {{u"name", u"%V%"}, {u"key", u"SOFTWARE\\Vendor"}, {u"stringvalue", u"Dir"}},
       {},
       true,
       "D:\\Vendor\\",
       ""},
      {"only the full name selects the user",
       {{u"name", u"%M%"}, {u"key", u"HKCU\\SOFTWARE\\Machine"}, {u"stringvalue", u"Dir"}},
       {},
       true,
       "E:\\Machine\\",
       ""},
      {"missing key with default",
       {{u"name", u"%P%"},
        {u"key", u"HKEY_CURRENT_USER\\Software\\Missing"},
        {u"stringvalue", u"Path"}},
       {{u"default", u"D:\\Fallback"}, {u"backup", u"1"}, {u"append", u"A"}},
       true,
       "D:\\Fallback\\",
       ""},
      {"missing key",
       {{u"name", u"%P%"},
        {u"key", u"HKEY_CURRENT_USER\\Software\\Missing"},
        {u"stringvalue", u"Path"}},
       {},
       false,
       nullptr,
       "Registry Key does not exist: HKEY_CURRENT_USER\\Software\\Missing\r\n"},
      {"missing value",
       {{u"name", u"%P%"}, {u"key", x}, {u"stringvalue", u"Nope"}},
       {},
       false,
       nullptr,
       "The registry value \"Nope\" does not exist in the registry key "
       "\"HKEY_CURRENT_USER\\Software\\X\"\r\n"},
      {"no value name",
       {{u"name", u"%P%"}, {u"key", x}},
       {},
       false,
       nullptr,
       "Registry Key/Value not specified in registrypath element\r\n"},
      {"no key",
       {{u"name", u"%P%"}, {u"stringvalue", u"Path"}},
       {},
       false,
       nullptr,
       "Registry Key/Value not specified in registrypath element\r\n"},
      {"no key but a default",
       {{u"name", u"%P%"}},
       {{u"default", u"D:\\Fallback\\"}},
       true,
       "D:\\Fallback\\",
       ""},
      {"attribute names are exact",
       {{u"Name", u"%P%"}, {u"KEY", x}, {u"stringvalue", u"Path"}},
       {},
       false,
       nullptr,
       "Registry Key/Value not specified in registrypath element\r\n"},
  };
  // Unless its first component is the full HKEY_CURRENT_USER name, a key is read under the machine
  // hive with that component dropped, which is why "HKCU\SOFTWARE\Machine" finds E:\Machine.
  // Expandable text is kept as stored.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh installer for each row, so its variables and errors hold only this row's outcome.
    installer_ = std::make_unique<TXMLInstaller>();
    EXPECT_EQ(
        installer_->ProcessRegistryPath(Instruction(u"registrypath", row.attributes, row.children)),
        row.goesOn);
    EXPECT_EQ(Errors(), row.errors);
    if (row.value == nullptr) {
      EXPECT_EQ(installer_->Variables().Count(), 0);
    } else {
      ASSERT_EQ(installer_->Variables().Count(), 1);
      EXPECT_EQ(installer_->Variables().Variables(0).Value, row.value);
    }
  }
}

TEST_F(RegistryPathTest, ReadsNothingWhenKeyOrValueNameIsEmpty) {
  std::string path = "stale";
  // The out parameter is cleared even when nothing is read, so a stale value does not survive an
  // unspecified call.
  EXPECT_EQ(TXMLInstaller::ReadRegistryPath("", "Path", path), kRegistryPathUnspecified);
  EXPECT_EQ(path, "");
  EXPECT_EQ(TXMLInstaller::ReadRegistryPath("HKEY_CURRENT_USER\\Software\\X", "", path),
            kRegistryPathUnspecified);
  EXPECT_EQ(TXMLInstaller::ReadRegistryPath("HKEY_CURRENT_USER\\Software\\X", "Path", path),
            kRegistryPathRead);
  // A successful read adds the trailing "\" to the stored "C:\Prog".
  EXPECT_EQ(path, "C:\\Prog\\");
}

// A value that is not text raises ERegistryException instead of adding an error line, so the
// instruction goes no further.
TEST_F(RegistryPathTest, AValueThatIsNoTextRaises) {
  try {
    installer_->ProcessRegistryPath(
        Instruction(u"registrypath", {{u"name", u"%P%"},
                                      {u"key", u"HKEY_CURRENT_USER\\Software\\X"},
                                      {u"stringvalue", u"Num"}}));
    FAIL() << "no exception";
  } catch (const ERegistryException& error) {
    EXPECT_EQ(error.Message(), "Invalid data type for 'Num'");
  }
}

// The first component before a "\" is dropped, and only a case-insensitive HKEY_CURRENT_USER
// selects the user root; every other text, HKCU included, selects HKEY_LOCAL_MACHINE. A text
// without "\" is kept whole, and a leading "\" drops an empty first component.
TEST_F(RegistryPathTest, SelectRootKeySplitsOffTheFirstComponent) {
  const struct {
    const char* key;
    HKEY root;
    const char* rest;
  } rows[] = {
      {"HKEY_CURRENT_USER\\Software\\X", HKEY_CURRENT_USER, "Software\\X"},
      {"Hkey_Current_User\\A", HKEY_CURRENT_USER, "A"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE", HKEY_LOCAL_MACHINE, "SOFTWARE"},
      {"HKCU\\SOFTWARE", HKEY_LOCAL_MACHINE, "SOFTWARE"},
      {"SOFTWARE\\Vendor", HKEY_LOCAL_MACHINE, "Vendor"},
      {"Vendor", HKEY_LOCAL_MACHINE, "Vendor"},
      {"HKEY_CURRENT_USER", HKEY_LOCAL_MACHINE, "HKEY_CURRENT_USER"},
      {"\\Lead", HKEY_LOCAL_MACHINE, "Lead"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    TRegistry registry;
    std::string key = row.key;
    TXMLInstaller::SelectRootKey(key, registry);
    EXPECT_EQ(registry.Root(), row.root);
    // The registry is opened for reading only, whatever the key.
    EXPECT_EQ(registry.AccessMask(), KEY_READ);
    EXPECT_EQ(key, row.rest);
  }
}

}  // namespace
}  // namespace inst
