// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers on a German desktop: this test binary run again as a child process under
// LC_ALL=de_DE.UTF-8, so that Qt sets the C library's locale from it at start as it does
// for a user, and the library's window and the program read back with a "." each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/gates_file.h"
#include "review/library/library_progression.h"
#include "review/library/library_view.h"
#include "review/review_window.h"
#include "tests/support/own_settings.h"
#include "tests/support/program_run.h"
#include "tests/support/square_laps.h"
#include "tests/support/temp_dir.h"

namespace skyvane::review {
namespace {

namespace fs = std::filesystem;
using test::RecordingText;
using test::TempDir;

constexpr const char* CHILD_FOLDER = "SKYVANE_LOCALE_TEST_LIBRARY";
const std::string LOCALE = "de_DE.UTF-8";

void make_library(const fs::path& folder) {
  ASSERT_FALSE(write_gates_file(folder / "Bando.gates.json", test::square_course(0)));
  test::write_bytes(folder / "monday.csv",
                    RecordingText().flight({.laps = {{30, 10}, {25.1, 9}, {28, 9.5}}}).text());
}

// The environment variable set for the life of this object, as it was afterwards.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value)
      : name_(name),
        old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~EnvironmentVariable() {
    if (old_) {
      qputenv(name_, *old_);
    } else {
      qunsetenv(name_);
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

class GermanDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows takes its number format from the user's settings, not from LC_ALL";
#endif
    if (std::getenv(CHILD_FOLDER) != nullptr) return;
    // The locale is made here from the C library's own sources when the system has not
    // installed it, so the test needs no change to the machine.
    if (!fs::exists("/usr/share/i18n/locales/de_DE") || !fs::exists("/usr/bin/localedef")) {
      GTEST_SKIP() << "no locale sources to make de_DE.UTF-8 from (Debian: apt install locales)";
    }
    const auto made = test::run_program(
        "/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", (locales.path() / LOCALE).string()});
    ASSERT_TRUE(made.status == 0 || made.status == 1) << made.err;  // 1: warnings only
    ASSERT_TRUE(fs::exists(locales.path() / LOCALE / "LC_NUMERIC")) << made.err;
    make_library(library.path());
  }

  // Runs `program` with `args` on the German desktop.
  test::Finished run_german(const std::string& program, const std::vector<std::string>& args) {
    const EnvironmentVariable path("LOCPATH", locales.str());
    const EnvironmentVariable all("LC_ALL", LOCALE);
    const EnvironmentVariable child(CHILD_FOLDER, library.str());
    return test::run_program(program, args);
  }

  TempDir locales;
  TempDir library;
};

TEST_F(GermanDesktop, TheLibraryWindowWritesTimesWithAPoint) {
  if (const char* folder = std::getenv(CHILD_FOLDER)) {
    // The child: first that the desktop's locale is the C library's now.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_EQ(std::string(probe), "2,5") << "the German locale is not in effect";
    TempDir settings;
    test::OwnSettings own_settings{settings.file("settings")};
    ReviewWindow window;
    LibraryView* view = window.show_library(QString::fromUtf8(folder));
    QSignalSpy loaded(view, &LibraryView::loaded);
    ASSERT_TRUE(view->is_loaded() || loaded.wait(60000));
    const auto* pb = view->course_table()->item(0, 1);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->text().toStdString(), "25.100");
    const auto* lap = view->lap_table()->item(0, 0);
    ASSERT_NE(lap, nullptr);
    EXPECT_EQ(lap->text().toStdString(), "25.100");
    const QVector<QString> ticks = view->progression()->yAxis->tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());
    bool point = false;
    for (const QString& tick : ticks) {
      SCOPED_TRACE(tick.toStdString());
      EXPECT_FALSE(tick.contains(QLatin1Char(',')));
      point = point || tick.contains(QLatin1Char('.'));
    }
    EXPECT_TRUE(point) << "no tick label with decimals to look at";
    return;
  }
  const auto child =
      run_german(QCoreApplication::applicationFilePath().toStdString(),
                 {"--gtest_filter=GermanDesktop.TheLibraryWindowWritesTimesWithAPoint"});
  EXPECT_EQ(child.status, 0) << child.out << child.err;
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

TEST_F(GermanDesktop, TheProgramWritesTimesWithAPoint) {
  if (std::getenv(CHILD_FOLDER)) GTEST_SKIP() << "run by the parent only";
  const auto run = run_german(SKYVANE_REVIEW_PROGRAM, {"--library", library.str()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("personal best       25.100 s"), std::string::npos) << run.out;
  const auto course =
      run_german(SKYVANE_REVIEW_PROGRAM, {"--library", library.str(), "--course", "Bando"});
  ASSERT_EQ(course.status, 0) << course.err;
  EXPECT_NE(course.out.find("25.100 s  1.2 in monday.csv"), std::string::npos) << course.out;
}

}  // namespace
}  // namespace skyvane::review
