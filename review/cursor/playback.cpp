// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/cursor/playback.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <array>

#include "ui/palette.h"

namespace skyvane::review {
namespace {

// Turns real time into simulation time while playing. play() starts the clock and the timer, each
// timeout runs step(), and step() emits the elapsed seconds times the chosen speed. Whether it
// plays is read from the timer alone. Playback goes on until pause() is called, as nothing here
// knows where the flight ends.
struct Speed {
  const char* text;
  double factor;
};
constexpr std::array<Speed, 6> SPEEDS{
    {{"0.25x", 0.25}, {"0.5x", 0.5}, {"1x", 1.0}, {"2x", 2.0}, {"5x", 5.0}, {"10x", 10.0}}};
// An index into SPEEDS: it has to move along when an entry is put in before "1x".
constexpr int ONE_X = 2;

}  // namespace

Playback::Playback(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("playback"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_ = new FlatButton(QStringLiteral("Play"), this);
  button_->setObjectName(QStringLiteral("play_button"));
  button_->setAccessibleName(QStringLiteral("Play"));
  button_->setFont(ui_font(10, true));
  button_->set_colors(QColor(COLOR_GREEN), QColor(COLOR_CARD), QColor(), QColor(COLOR_BORDER));
  button_->setCursor(Qt::PointingHandCursor);
  row->addWidget(button_);

  auto* caption = new QLabel(QStringLiteral("Speed:"), this);
  caption->setFont(ui_font(9));
  set_palette_colors(caption, COLOR_TEXT_MUTED, COLOR_BG);
  row->addWidget(caption);
  speeds_ = new QComboBox(this);
  speeds_->setObjectName(QStringLiteral("speed_box"));
  // A combo box's accessible name is its current text unless one is set.
  speeds_->setAccessibleName(QStringLiteral("Playback speed"));
  speeds_->setFont(ui_font(9));
  // The factor travels as the item's data, where speed() reads it back, so the text is free to
  // change.
  for (const Speed& s : SPEEDS) speeds_->addItem(QString::fromLatin1(s.text), s.factor);
  speeds_->setCurrentIndex(ONE_X);
  caption->setBuddy(speeds_);
  row->addWidget(speeds_);
  row->addStretch(1);

  timer_.setInterval(STEP_MS);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Playback::step);
  connect(button_, &QPushButton::clicked, this, &Playback::toggle);
}

double Playback::speed() const { return speeds_->currentData().toDouble(); }

void Playback::play() {
  // Starting the clock again here would drop the time run since the last step.
  if (playing()) return;
  clock_.start();
  timer_.start();
  button_->setText(QStringLiteral("Pause"));
  button_->setAccessibleName(QStringLiteral("Pause"));
}

void Playback::pause() {
  timer_.stop();
  button_->setText(QStringLiteral("Play"));
  button_->setAccessibleName(QStringLiteral("Play"));
}

void Playback::toggle() { playing() ? pause() : play(); }

void Playback::step() {
  // restart() reads the clock and sets it to zero in one call, so no time is lost between steps. A
  // step 35 ms after the last one, at 2x, asks for 0.07 s.
  const double real_seconds = double(clock_.restart()) / 1000.0;
  emit advance(real_seconds * speed());
}

}  // namespace skyvane::review
