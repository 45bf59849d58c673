// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/keyboard_help.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "review/tables/table_style.h"
#include "ui/palette.h"

namespace skyvane::review {
namespace {

// What the views take themselves, with no action behind them.
const std::vector<KeyLine>& view_lines() {
  // Built on the first call and kept for the program's life, so the reference handed out stays
  // valid and begin() and end() may come from two separate calls.
  static const std::vector<KeyLine> lines = {
      {QStringLiteral("Left / Right"), QStringLiteral("Cursor one row back / on (plots, map)")},
      {QStringLiteral("Home / End"), QStringLiteral("Cursor to the flight's first / last row")},
      {QStringLiteral("Space"), QStringLiteral("Play / pause")},
      {QStringLiteral("F"), QStringLiteral("Zoom to fit (plots, map, compared laps)")},
      {QStringLiteral("Delete"), QStringLiteral("Remove the gate clicked on the map")},
      {QStringLiteral("Double-click"), QStringLiteral("Zoom to fit (plots, map, compared laps)")},
      {QStringLiteral("Click / drag"), QStringLiteral("Place the cursor (plots, map)")},
      {QStringLiteral("Wheel"), QStringLiteral("Zoom about the pointer")},
      {QStringLiteral("Right or middle drag"), QStringLiteral("Pan")},
  };
  return lines;
}

QString plain_text(const QAction& action) {
  QString text = action.text();
  // Takes out each & with no & right after it: "&Open" becomes "Open", and of "A && B" only the
  // second & goes, leaving "A & B" as a menu shows it.
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  // Only three plain dots are cut; the single ellipsis character would stay.
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  return text;
}

}  // namespace

std::vector<KeyLine> keyboard_lines(const QWidget& window) {
  std::vector<KeyLine> lines;
  // The search goes through the whole tree below the window, so actions owned by its menus and
  // child widgets count too.
  for (const QAction* action : window.findChildren<QAction*>()) {
    if (action->shortcuts().isEmpty()) continue;
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
      // The platform's own spelling of the key, the one its menus show.
      keys << key.toString(QKeySequence::NativeText);
    }
    const KeyLine line{keys.join(QStringLiteral(", ")), plain_text(*action)};
    // Both texts must match to count as seen: two actions of the same name with different keys
    // each keep their line.
    const bool seen = std::any_of(lines.begin(), lines.end(), [&](const KeyLine& l) {
      return l.keys == line.keys && l.what == line.what;
    });
    if (!seen) lines.push_back(line);
  }
  lines.insert(lines.end(), view_lines().begin(), view_lines().end());
  return lines;
}

void show_keyboard_help(QWidget* window) {
  QDialog dialog(window);
  dialog.setObjectName(QStringLiteral("keyboard_help"));
  dialog.setWindowTitle(QStringLiteral("Keyboard"));
  auto* column = new QVBoxLayout(&dialog);
  // Read while the dialog, already a child of the window, is still empty, so nothing put into it
  // below can add a line.
  const auto lines = keyboard_lines(*window);
  auto* table = new QTableWidget(int(lines.size()), 2, &dialog);
  table->setObjectName(QStringLiteral("keyboard_table"));
  table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Does")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setFont(ui_font(9));
  dark_table(table);
  for (int r = 0; r < int(lines.size()); ++r) {
    table->setItem(r, 0, new QTableWidgetItem(lines[std::size_t(r)].keys));
    table->setItem(r, 1, new QTableWidgetItem(lines[std::size_t(r)].what));
  }
  // Measures the texts in the table's font, so both must be set by now; the width summed below
  // builds on the result.
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  // Every line in view without a scroll bar, as far as the screen allows.
  int width = 2 * table->frameWidth();
  for (int c = 0; c < 2; ++c) width += table->columnWidth(c);
  int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
  // At most 600 pixels are demanded: rows adding up to 750 leave the rest to scrolling, or to the
  // user making the dialog larger.
  table->setMinimumSize(width + 24, std::min(height, 600));
  column->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // Close carries the reject role, so its click arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  column->addWidget(buttons);
  // Blocks until the dialog is closed; the dialog then leaves the stack and takes its table and
  // buttons with it.
  dialog.exec();
}

}  // namespace skyvane::review
