// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/plots/channel_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "analysis/derived_channels.h"
#include "review/plots/channel_catalog.h"
#include "review/plots/flight_plots.h"
#include "review/plots/lap_compare_view.h"

namespace skyvane::review {
namespace {

// Lets the pilot edit a ChannelChoice in a list whose rows are themselves the state: choice()
// reads their order and ticks back, and no second copy has to follow a drag. The constructor and
// Restore Defaults both fill the rows through show_choice, and update_ok keeps OK in step with the
// ticks. Each ask_channels runs the dialog, checks the result, hands it to its view and then saves
// it; a cancelled dialog changes neither.
constexpr int ID_ROLE = Qt::UserRole;

}  // namespace

ChannelDialog::ChannelDialog(const ChannelChoice& current, QWidget* parent, ChannelChoice defaults)
    : QDialog(parent), defaults_(std::move(defaults)) {
  setWindowTitle(QStringLiteral("Channels"));
  auto* column = new QVBoxLayout(this);
  auto* caption = new QLabel(
      QStringLiteral("&Boxes shown, top to bottom (drag an entry to move its box):"), this);
  column->addWidget(caption);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("channel_list"));
  list_->setDragDropMode(QAbstractItemView::InternalMove);
  list_->setMinimumSize(380, 360);
  caption->setBuddy(list_);
  column->addWidget(list_, 1);

  auto* form = new QFormLayout;
  cells_ = new QSpinBox(this);
  cells_->setObjectName(QStringLiteral("channel_cells"));
  // The box accepts a count above 0 but under MIN_CELLS; ask_channels has it turned to 0 by the
  // check after OK.
  cells_->setRange(0, MAX_CELLS);
  cells_->setSuffix(QStringLiteral("S"));
  // 0 is below the least count a pack has: it stands for the count the flight's own
  // full voltage gives.
  cells_->setSpecialValueText(QStringLiteral("From the flight's full voltage"));
  form->addRow(QStringLiteral("Battery &cells:"), cells_);
  column->addLayout(form);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
          [this] { show_choice(defaults_); });
  column->addWidget(buttons);
  connect(list_, &QListWidget::itemChanged, this, &ChannelDialog::update_ok);

  // Reads the member, since the parameter `defaults` has been moved from. ok_ must be set by now,
  // because show_choice ends in update_ok.
  show_choice(checked_channel_choice(current, defaults_));
}

void ChannelDialog::show_choice(const ChannelChoice& choice) {
  // Filling the rows would emit itemChanged for an item already in the list and run update_ok on a
  // half-filled one. The signals stay blocked to the end of the function, hence the direct call
  // there.
  const QSignalBlocker quiet(list_);
  list_->clear();
  auto add = [this](const PlotBox& box, bool checked) {
    auto* item = new QListWidgetItem(box.text, list_);
    item->setData(ID_ROLE, box.id);
    // Without ItemIsDropEnabled a dragged entry lands between two others, never on one, which it
    // would overwrite.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   Qt::ItemIsDragEnabled);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  };
  for (const QString& id : choice.boxes) {
    if (const PlotBox* box = find_plot_box(id)) add(*box, true);
  }
  // The unticked rest follows in catalogue order: with a catalogue of a, b, c, d and a choice of
  // c, a the rows read c, a, b, d.
  for (const PlotBox& box : plot_box_catalog()) {
    if (!choice.boxes.contains(box.id)) add(box, false);
  }
  cells_->setValue(choice.cells);
  update_ok();
}

ChannelChoice ChannelDialog::choice() const {
  ChannelChoice out;
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    if (item->checkState() == Qt::Checked) out.boxes.append(item->data(ID_ROLE).toString());
  }
  out.cells = cells_->value();
  return out;
}

bool ChannelDialog::set_box_checked(const QString& id, bool checked) {
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    if (item->data(ID_ROLE).toString() == id) {
      // A changed tick emits itemChanged, so OK follows here just as after a click.
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
      return true;
    }
  }
  return false;
}

void ChannelDialog::update_ok() { ok_->setEnabled(!choice().boxes.isEmpty()); }

void ask_channels(FlightPlots& plots, QWidget* parent) {
  ChannelDialog dialog(plots.channels(), parent);
  if (dialog.exec() != QDialog::Accepted) return;
  // Checked before the save, which writes its argument unchanged.
  const ChannelChoice choice = checked_channel_choice(dialog.choice());
  plots.set_channels(choice);
  save_channel_choice(choice);
}

void ask_channels(LapCompareView& view, QWidget* parent) {
  ChannelDialog dialog(view.channels(), parent, default_compare_choice());
  if (dialog.exec() != QDialog::Accepted) return;
  // The fallback is named here because the default argument would bring in the flight's boxes
  // instead of the laps'.
  const ChannelChoice choice = checked_channel_choice(dialog.choice(), default_compare_choice());
  view.set_channels(choice);
  save_compare_choice(choice);
}

}  // namespace skyvane::review
