// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/review/review_main.h"

#include <QApplication>
#include <iostream>

#include "analysis/course_gates.h"
#include "library/recording_course.h"
#include "platform/console.h"
#include "platform/utf8_path.h"
#include "review/report/report_writer.h"
#include "review/review_settings.h"
#include "review/review_window.h"
#include "tools/review/export_runner.h"
#include "tools/review/review_runner.h"

namespace skyvane::review {
namespace {

// The course the library in `folder`, brought up to date, found for `recording`; none
// when the recording is not in the folder or on no course.
LibraryResult<std::optional<RecordingCourse>> library_course(
    const std::filesystem::path& folder, const std::filesystem::path& recording) {
  if (!lies_in_folder(recording, folder)) return std::optional<RecordingCourse>();
  auto opened = LibraryIndex::open(folder);
  if (auto* error = std::get_if<LibraryError>(&opened)) return std::move(*error);
  auto& index = *std::get<std::unique_ptr<LibraryIndex>>(opened);
  if (auto updated = index.update(); std::holds_alternative<LibraryError>(updated)) {
    return std::get<LibraryError>(std::move(updated));
  }
  return recording_course(index, recording);
}

int write_report_only(const ReviewOptions& options, const std::optional<GateSet>& gates) {
  const QString out = QString::fromStdString(*options.report);
  if (!is_report_path(out)) {
    std::cerr << "skyvane-review: --report writes a .pdf or a .png file, not \"" << *options.report
              << "\"\n";
    return exit_code::USAGE;
  }
  auto loaded = load_recording(QString::fromStdString(*options.file));
  if (const auto* error = std::get_if<CsvError>(&loaded)) {
    std::cerr << "skyvane-review: " << error->message << '\n';
    return exit_code_of(*error);
  }
  const auto& recording = *std::get<std::shared_ptr<const Recording>>(loaded);
  for (const auto& note : recording.csv.notes) std::cerr << "skyvane-review: " << note << '\n';
  const QString failure = write_report(recording, out, 0, gates);
  if (!failure.isEmpty()) {
    std::cerr << "skyvane-review: " << failure.toStdString() << '\n';
    return exit_code::INTERNAL;
  }
  return exit_code::DONE;
}

// A report or an overlay video needs no screen: it is drawn off screen, also where no
// display is. Not on Windows, which always has its desktop: its own platform draws with
// the system's fonts, where the offscreen one would find none.
void draw_off_screen() {
#if !defined(_WIN32)
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

}  // namespace

int run_review_window(const ReviewOptions& options, int argc, char** argv) {
  if (options.render_overlay || options.subtitles) {
    draw_off_screen();
    QApplication app(argc, argv);
    if (options.subtitles) return run_subtitles(options, std::cerr);
    return run_render_overlay(options, std::cerr, stderr_is_terminal());
  }
  // Gates that were asked for and cannot be had stop here, as they do for --laps. The
  // window itself looks for the file beside each recording it opens, and says in its
  // status line when that one is broken: that must not keep the window from opening.
  const bool given = !options.gates.empty() || options.gates_file.has_value();
  std::optional<GateSet> gates;
  if (given || options.report) {
    auto chosen = course_gates(course_sources(options));
    if (const auto* error = std::get_if<GateError>(&chosen)) {
      std::cerr << "skyvane-review: " << error->message << '\n';
      return exit_code::USAGE;
    }
    gates = std::get<std::optional<GateSet>>(std::move(chosen));
  }
  if (options.report && !gates && options.library && options.file) {
    // On the course the library matched for the recording, brought up to date first as
    // --library does; a library that cannot be read is said, and the report has no laps.
    auto course = library_course(utf8_path(*options.library), utf8_path(*options.file));
    if (auto* error = std::get_if<LibraryError>(&course)) {
      std::cerr << "skyvane-review: --library: " << error->message << '\n';
    } else if (auto& found = std::get<std::optional<RecordingCourse>>(course)) {
      std::cerr << "skyvane-review: on the library's course " << found->name << '\n';
      gates = std::move(found->gates);
    }
  }
  if (options.report) {
    draw_off_screen();
    QApplication app(argc, argv);
    return write_report_only(options, gates);
  }
  QApplication app(argc, argv);
  QApplication::setOrganizationName(SETTINGS_ORGANISATION);
  QApplication::setApplicationName(SETTINGS_APPLICATION);
  ReviewWindow window;
  window.show();
  if (options.file && window.open_file(QString::fromStdString(*options.file))) {
    if (given) window.set_gates(gates);  // given on the command line: before the file beside
    if (options.video) window.add_video(QString::fromStdString(*options.video));
    if (options.at && !window.set_cursor_at_time(options.at->flight - 1, options.at->seconds)) {
      std::cerr << "skyvane-review: --at: the recording has no flight " << options.at->flight
                << '\n';
    }
  }
  return QApplication::exec();
}

}  // namespace skyvane::review
