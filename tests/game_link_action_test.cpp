// SPDX-License-Identifier: GPL-3.0-or-later
// The "Auto-Configure Liftoff Game" button, pressed in a real window for a Linux user
// whose home is a fresh directory.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/telemetry_app.h"
#include "gamelink/host_system.h"
#include "tests/support/liftoff_document.h"
#include "tests/support/modal.h"
#include "tests/support/named_widget.h"
#include "tests/support/temp_dir.h"

namespace skyvane {
namespace {

using test::answer_box;
using test::entries_under;
using test::read_bytes;
namespace fs = std::filesystem;

class GameLinkTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse. The directory must exist before the
  // host that names it and the paths made from it, and the app before the widgets looked up in it;
  // the app is also gone before the host and directory are.
  test::TempDir home;
  ScopedHostSystem host{{"linux", home.str(), std::nullopt}};
  fs::path dir = home.path() / ".config/unity3d/LuGus Studios/Liftoff";
  fs::path file = dir / "TelemetryConfiguration.json";
  TelemetryApp app;
  QPushButton* btn_setup = test::named<QPushButton>(app, "btn_setup");
  QLineEdit* ip_entry = test::named<QLineEdit>(app, "ip_entry");
  QLineEdit* port_entry = test::named<QLineEdit>(app, "port_entry");

  void SetUp() override {
    // The button does not create the game's folder: without it, it reports an error, as
    // FailuresShownAsConfigurationError shows. The ordinary cases therefore need it made first.
    fs::create_directories(dir);
    app.show();
  }

  // Clicks the button and returns what its message box showed. With no box the test is marked
  // failed and an empty BoxSeen comes back, so the caller can go on without dereferencing an empty
  // optional.
  test::BoxSeen press() {
    const auto box = answer_box([this] { btn_setup->click(); });
    if (!box) {
      ADD_FAILURE() << "the button showed no box";
      return {};
    }
    return *box;
  }

  void expect_success_box(const test::BoxSeen& box) {
    EXPECT_EQ(box.title, "Success");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    const QString head = QStringLiteral("Successfully configured Liftoff at:\n");
    // ASSERT leaves only this helper, not the test that called it; it keeps the path comparison
    // from running on a text without the expected start.
    ASSERT_TRUE(box.text.startsWith(head)) << box.text.toStdString();
    // The same file, whichever separators the system writes (Windows takes both).
    EXPECT_EQ(fs::path(box.text.mid(head.size()).toStdU16String()).lexically_normal(),
              file.lexically_normal())
        << box.text.toStdString();
  }
};

struct PortCase {
  const char* text;
  const char* endpoint;  // nullptr: not a whole number
};

TEST_F(GameLinkTest, PortTexts) {
  // The number is normalised but has no range check: spaces around it, a plus sign and leading
  // zeros go, and -0 becomes 0, while -1, 70000 and numbers longer than 64 bits are written in
  // full. Only ASCII digits count.
  const PortCase cases[] = {
      {"9001", "127.0.0.1:9001"},
      {"  9001\t", "127.0.0.1:9001"},
      {"+9001", "127.0.0.1:9001"},
      {"0009001", "127.0.0.1:9001"},
      {"-1", "127.0.0.1:-1"},
      {"70000", "127.0.0.1:70000"},
      {"-0", "127.0.0.1:0"},
      {"123456789012345678901234567890", "127.0.0.1:123456789012345678901234567890"},
      {"+000987654321098765432109876543210", "127.0.0.1:987654321098765432109876543210"},
      {"-123456789012345678901234567890", "127.0.0.1:-123456789012345678901234567890"},
      {"", nullptr},
      {"   ", nullptr},
      {"+", nullptr},
      {"-", nullptr},
      {"90.01", nullptr},
      {"0x10", nullptr},
      {"9 001", nullptr},
      {"9001a", nullptr},
      {"port", nullptr},
      {"+-1", nullptr},
      {"\xEF\xBC\x99\xEF\xBC\x90", nullptr},  // full-width digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("port text \"") + c.text + "\"");
    // Removes the last case's file, so a success cannot pass on old bytes and a refusal can be
    // checked by the folder being empty. Removing a file that is not there is no error.
    fs::remove(file);
    port_entry->setText(QString::fromUtf8(c.text));
    const auto box = press();
    if (c.endpoint != nullptr) {
      expect_success_box(box);
      EXPECT_EQ(read_bytes(file), test::document_with(c.endpoint));
    } else {
      EXPECT_EQ(box.title, "Invalid Input");
      EXPECT_EQ(box.icon, QMessageBox::Critical);
      EXPECT_EQ(box.text, "Port must be a valid integer.");
      // A bad port is refused before anything is written to the folder.
      EXPECT_TRUE(entries_under(dir).empty());
    }
    // The normalised number goes to the file only: "0009001" stays in the entry while 9001 is
    // written.
    EXPECT_EQ(app.port_var.get(), QString::fromUtf8(c.text)) << "the entry keeps its text";
  }
}

TEST_F(GameLinkTest, IpTrimmedThenWrittenAsTypedInAscii) {
  ip_entry->setText(QString::fromUtf8("  \xC3\xA9l\xC3\xA9ment-\xF0\x9F\x9A\x81 \"x\"\t"));
  expect_success_box(press());
  EXPECT_EQ(read_bytes(file),
            test::document_with("\\u00e9l\\u00e9ment-\\ud83d\\ude81 \\\"x\\\":9001"));
}

TEST_F(GameLinkTest, PressedWhileListeningChangesNothingOfTheListener) {
  port_entry->setText(QStringLiteral("0"));  // any free port to listen on
  // No box here means that listening started without an error.
  ASSERT_FALSE(answer_box([this] { app.btn_listen->click(); }).has_value());
  ASSERT_TRUE(app.listener.is_listening.load());
  // The entry now differs from what the listener was started with, so the press below would show
  // if it restarted or stopped the listener.
  port_entry->setText(QStringLiteral("9001"));

  expect_success_box(press());
  EXPECT_EQ(read_bytes(file), test::DEFAULT_DOCUMENT);
  EXPECT_TRUE(app.listener.is_listening.load());
  EXPECT_EQ(app.btn_listen->text(), "Stop UDP Listener");
}

TEST_F(GameLinkTest, FailuresShownAsConfigurationError) {
  // The Linux host's folders are the home's text with '/' and the rest (the home of this
  // test is Windows' own on Windows).
  const std::string flatpak_text =
      home.str() + "/.var/app/com.valvesoftware.Steam/.config/unity3d/LuGus Studios/Liftoff";
  const fs::path flatpak = flatpak_text;
  // Removes the folder itself, which works because it is still empty. With neither folder present,
  // the message names the Flatpak one.
  fs::remove(dir);
  auto box = press();
  EXPECT_EQ(box.title, "Configuration Error");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.text.toStdString(),
            "Liftoff folder not found at:\n" + flatpak_text + "\nRun Liftoff at least once.");
  // The failed press must not have made either folder.
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_FALSE(fs::exists(flatpak));

  // This brings the game's folder back as well, so the search succeeds and the failure comes from
  // the write instead.
  fs::create_directories(file);  // a directory bearing the file's name
  box = press();
  EXPECT_EQ(box.title, "Configuration Error");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error writing file: ")))
      << box.text.toStdString();
  // The failed write leaves no partial or temporary file beside the directory.
  EXPECT_EQ(entries_under(dir), std::set<std::string>{"TelemetryConfiguration.json"});

  {
    // Replaces the fixture's host for this block only. The folder still exists under the same
    // home, so the system's name alone causes the refusal.
    const ScopedHostSystem elsewhere({"haiku", home.str(), std::nullopt});
    box = press();
  }
  EXPECT_EQ(box.title, "Configuration Error");
  EXPECT_EQ(box.text, "Unsupported OS: haiku. Please configure Liftoff manually.");

  // None of the three failures changed the entries.
  EXPECT_EQ(ip_entry->text(), "127.0.0.1");
  EXPECT_EQ(port_entry->text(), "9001");
}

}  // namespace
}  // namespace skyvane
