// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One video picture, drawn as large as its room allows at its own shape, or a short text
// where there is none to draw.

#include <QImage>
#include <QString>
#include <QWidget>

namespace skyvane::review {

// GUI thread only.
class FramePicture : public QWidget {
  Q_OBJECT

 public:
  explicit FramePicture(QWidget* parent = nullptr);

  void show_image(QImage image);
  // The text instead of a picture ("No video here").
  void show_text(const QString& text);
  const QImage& image() const { return image_; }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  QString text_;
};

}  // namespace skyvane::review
