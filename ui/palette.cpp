// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace skyvane {

namespace {

// The first of `wanted` that is installed, else the first of them. Asked for a family
// that is not installed ("Segoe UI" on Linux), Qt searches fontconfig's whole fallback
// list for every font made from it, and searches again for each further family of a
// list; asking for the installed one gets the same font without the searches.
// QFontDatabase::hasFamily() is not used: for a missing family it resolves the
// system's aliases, which costs more than the searches it would save.
QString installed_family(const QStringList& wanted) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : wanted) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      return family;
    }
  }
  return wanted.front();
}

// Hands the owner's palette to each window of its own that it parents, and hands it
// back whenever something else sets one there: a drop-down gives its list the palette
// of a menu outside any window whenever the drop-down's style or palette changes.
class PaletteSharer : public QObject {
 public:
  explicit PaletteSharer(QWidget* owner) : QObject(owner), owner_(owner) {
    owner->installEventFilter(this);
    // Some are made with their owner (a drop-down's list) and polished before this.
    for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isWindow()) adopt(child);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == owner_ && event->type() == QEvent::ChildPolished) {
      auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
      if (child != nullptr && child->isWindow()) adopt(child);
    } else if (watched != owner_ && event->type() == QEvent::PaletteChange) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->palette() != owner_->palette()) window->setPalette(owners_colours());
    }
    return false;
  }

 private:
  void adopt(QWidget* window) {
    window->removeEventFilter(this);  // once, also when polished again
    window->installEventFilter(this);
    window->setPalette(owners_colours());
    // A drop-down's list draws its items in a menu's colours where its view's own are
    // unset, and what a widget inherits counts as unset.
    for (auto* view : window->findChildren<QAbstractItemView*>())
      view->setPalette(owners_colours());
  }

  // Every colour of the owner's palette, marked as set.
  QPalette owners_colours() const {
    QPalette colours = owner_->palette();
    colours.setResolveMask(~QPalette::ResolveMask(0));
    return colours;
  }

  QWidget* owner_;
};

}  // namespace

QFont ui_font(int point_size, bool bold) {
  static const QString family = installed_family(UI_FAMILIES);
  QFont font;
  font.setFamily(family);
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

QFont mono_font(int point_size, bool bold) {
  static const QString family = installed_family(MONO_FAMILIES);
  QFont font;
  font.setFamily(family);
  font.setStyleHint(QFont::Monospace);
  // Every character is as wide as the next: shaping changes nothing in such a text
  // and costs a share of each repaint.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

QFont default_text_font(const QWidget* widget) {
  QFont font = QApplication::font(widget);
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

QString default_text_color() {
  return QApplication::palette().color(QPalette::Active, QPalette::ButtonText).name();
}

void set_palette_colors(QWidget* widget, const QString& fg, const QString& bg) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, QColor(fg));
  palette.setColor(QPalette::Window, QColor(bg));
  widget->setPalette(palette);
}

QPalette dark_palette() {
  // Light, midlight, mid, dark and shadow are worked out from the button colour.
  QPalette colors{QColor(COLOR_ENTRY), QColor(COLOR_BG)};
  const QColor primary(COLOR_TEXT_PRIMARY);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                          QPalette::ToolTipText, QPalette::BrightText}) {
    colors.setColor(role, primary);
  }
  colors.setColor(QPalette::Base, QColor(COLOR_CARD));
  colors.setColor(QPalette::AlternateBase, QColor(COLOR_ENTRY));
  colors.setColor(QPalette::ToolTipBase, QColor(COLOR_CARD));
  colors.setColor(QPalette::PlaceholderText, QColor(COLOR_TEXT_MUTED));
  colors.setColor(QPalette::Highlight, QColor(COLOR_ACCENT));
  colors.setColor(QPalette::HighlightedText, QColor(COLOR_BG));
  colors.setColor(QPalette::Link, QColor(COLOR_ACCENT));
  colors.setColor(QPalette::LinkVisited, QColor(COLOR_ACCENT));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    colors.setColor(QPalette::Disabled, role, QColor(COLOR_TEXT_DISABLED));
  }
  return colors;
}

void share_palette_with_windows(QWidget* owner) { new PaletteSharer(owner); }

void draw_border(QPainter& painter, const QRect& area) {
  painter.setPen(QColor(COLOR_BORDER));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
}

int char_width(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace skyvane
