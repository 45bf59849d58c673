// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export > Overlay video... on the offscreen platform: the dialog's choices make
// the export, it runs while the window goes on, Cancel leaves nothing, and a ProRes
// export's size is told before it starts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "review/overlay_video/overlay_video_actions.h"
#include "review/review_window.h"
#include "tests/support/decoded_video.h"
#include "tests/support/menu_action.h"
#include "tests/support/stick_flight.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace skyvane::review {
namespace {

using test::TempDir;

// Gives each test its own folder holding a flight.csv, plus the source an export dialog works
// from: the loaded recording, the gates of a square course, the laps found between them and one
// chosen lap. Exports go to the same folder, so a test can list it to see what was left behind.
class OverlayExportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load_recording opens it.
    std::ofstream(dir_.path() / "flight.csv", std::ios::binary) << test::stick_flight_csv(2, 4.0);
    auto loaded = load_recording(QString::fromStdString(dir_.file("flight.csv")));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // source.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Recording>>(loaded));
    source_.recording = std::get<std::shared_ptr<const Recording>>(loaded);
    source_.gates = test::square_course(0);
    source_.laps = find_laps(source_.recording->csv, source_.recording->flights, *source_.gates);
    // Shown as "Lap 1.2" in the dialog. The tests count on it lasting 4 s: 120 frames at 30 a
    // second, 240 at 60.
    source_.chosen_lap = LapId{1, 2};
  }

  // Runs the Qt event loop until `done` or a generous deadline.
  template <typename Pred>
  bool wait_for(Pred done) {
    // Queued calls and timers of this thread run only while events are processed, so that comes
    // before each check; a plain sleep would never let the dialog report its end.
    return test::wait_until(
        [&] {
          QApplication::processEvents();
          return done();
        },
        std::chrono::seconds(120));
  }

  TempDir dir_;
  OverlayExportSource source_;
};

TEST_F(OverlayExportWindow, ExportsTheChosenLapOnItsOwnThread) {
  OverlayExportDialog dialog(source_);
  // The chosen lap is offered first.
  EXPECT_EQ(dialog.range_box()->currentText().left(8), QStringLiteral("Lap 1.2,"));
  // No screen recording: nothing to burn in.
  for (int i = 0; i < dialog.format_box()->count(); ++i) {
    EXPECT_FALSE(dialog.format_box()->itemText(i).contains(QStringLiteral(".mp4")));
  }
  dialog.size_box()->setCurrentIndex(1);
  // Boxes are set by index, so the assertion on the text below stops the test if the order of the
  // formats changes.
  dialog.format_box()->setCurrentIndex(1);  // VP9 with alpha
  ASSERT_TRUE(dialog.format_box()->currentText().contains(QStringLiteral(".webm")));
  bool ended = false;
  // Starts as a message because an empty string means success; only the handler can turn it into
  // one.
  QString failure = QStringLiteral("never ended");
  QObject::connect(&dialog, &OverlayExportDialog::exported, [&](const QString& f, bool) {
    ended = true;
    failure = f;
  });
  const auto out = dir_.path() / "lap.webm";
  dialog.start(QString::fromStdString(out.string()));
  // The dialog itself is never shown here, so isVisible would be false for all its children.
  // isVisibleTo asks whether the child would show if the dialog did.
  EXPECT_TRUE(dialog.progress_bar()->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.cancel_button()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.format_box()->isEnabled());
  ASSERT_TRUE(wait_for([&] { return ended; }));
  EXPECT_EQ(failure, QString());
  const test::DecodedVideo video = test::decode_video(out, "libvpx-vp9");
  ASSERT_EQ(video.failure, "");
  // The rate is left as the dialog sets it: 4 s at 30 frames a second make 120 pictures.
  EXPECT_EQ(video.pictures.size(), 120u);
  EXPECT_EQ(video.pictures.at(0).width, 1280);
  EXPECT_FALSE(dialog.cancel_button()->isVisibleTo(&dialog));
}

TEST_F(OverlayExportWindow, CancelLeavesNothingBehind) {
  OverlayExportDialog dialog(source_);
  // Index 0 is the whole flight even though the dialog opens on the chosen lap. The longer range
  // gives Cancel an export that is still busy.
  dialog.range_box()->setCurrentIndex(0);   // the whole flight: 10 s
  dialog.format_box()->setCurrentIndex(2);  // a PNG folder
  bool cancelled = false, ended = false;
  QObject::connect(&dialog, &OverlayExportDialog::exported, [&](const QString&, bool c) {
    ended = true;
    cancelled = c;
  });
  dialog.start(QString::fromStdString(dir_.file("frames")));
  // Clicked straight after the start, with no wait in between, so the cancel comes early in the
  // export.
  dialog.cancel_button()->click();
  // A cancelled export also ends with the exported signal, its second argument true. The folder is
  // listed only after that, when the clean-up has to be done.
  ASSERT_TRUE(wait_for([&] { return ended; }));
  EXPECT_TRUE(cancelled);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    left.insert(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::set<std::string>{"flight.csv"});
}

TEST_F(OverlayExportWindow, TellsAProResExportsSizeBeforeItStarts) {
  OverlayExportDialog dialog(source_);
  bool estimated = false;
  QObject::connect(&dialog, &OverlayExportDialog::estimated, [&] { estimated = true; });
  dialog.format_box()->setCurrentIndex(0);
  ASSERT_TRUE(dialog.format_box()->currentText().contains(QStringLiteral("ProRes")));
  // Forgets an estimate the format choice may already have signalled, so the wait below needs one
  // that arrives after this point.
  estimated = false;
  dialog.rate_box()->setCurrentIndex(1);  // 60 frames a second: 240 frames for the lap
  // The signal alone is not enough: the label must also carry the wording that gives the space on
  // the disk.
  ASSERT_TRUE(wait_for([&] {
    return estimated && dialog.estimate_label()->text().contains(QStringLiteral("on the disk"));
  }));
  const QString said = dialog.estimate_label()->text();
  // Only the frame count and length are fixed, 60 x 4 s = 240. The size depends on the encoder, so
  // just its unit is checked.
  EXPECT_TRUE(said.startsWith(QStringLiteral("240 frames, 0:04, about "))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral(" MB")) || said.contains(QStringLiteral(" GB")))
      << said.toStdString();
  // Nothing of the trial is left where it was written.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                       "skyvane-size-estimate.mov"));
}

TEST_F(OverlayExportWindow, TheFileMenuOffersBothExports) {
  ReviewWindow window;
  ASSERT_TRUE(window.open_file(QString::fromStdString(dir_.file("flight.csv"))));
  for (const char* name : {"export_overlay_video_action", "export_subtitles_action"}) {
    SCOPED_TRACE(name);
    // Actions are looked up by object name, so renaming one breaks this test even if the menu
    // looks the same.
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
  }
  auto* overlay = window.findChild<QAction*>(QStringLiteral("export_overlay_video_action"));
  EXPECT_EQ(overlay->text(), QStringLiteral("&Overlay video..."));
  overlay->trigger();
  // This is reached only because trigger returns while the dialog stays open, and the dialog is
  // found only as a descendant of the window.
  auto* dialog = window.findChild<OverlayExportDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->close();
}

TEST_F(OverlayExportWindow, SubtitlesOfTheWindowsLaps) {
  const QString path = QString::fromStdString(dir_.file("flight.srt"));
  ASSERT_EQ(write_lap_subtitles(source_, path), QString());
  // Read as binary so that the \r\n line ends checked below are not turned into \n on Windows.
  std::ifstream in(dir_.path() / "flight.srt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("00:00:05,000 --> 00:00:06,000\r\nLap 1.1  4.000  best"), std::string::npos)
      << text;
  // The folder "no" does not exist, so the write has to fail and return a message, where success
  // returns an empty string.
  EXPECT_NE(write_lap_subtitles(source_, QString::fromStdString(dir_.file("no/such.srt")))
                .indexOf(QStringLiteral("Cannot write")),
            -1);
}

}  // namespace
}  // namespace skyvane::review
