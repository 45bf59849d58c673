// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/video/frame_picture.h"

#include <QPainter>

#include "ui/palette.h"

namespace skyvane::review {

// Shows either a picture or a text on black. Each setter clears what the other left and asks for a
// repaint, and paintEvent draws the text only when the image is null.
FramePicture::FramePicture(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 90);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FramePicture::show_image(QImage image) {
  image_ = std::move(image);
  text_.clear();
  update();
}

void FramePicture::show_text(const QString& text) {
  image_ = QImage();
  text_ = text;
  update();
}

void FramePicture::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!image_.isNull()) {
    // A 1920 by 1080 picture in a 400 by 400 widget becomes 400 by 225, centred with black above
    // and below.
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    QRect place(QPoint(0, 0), size);
    place.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, image_);
    return;
  }
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

}  // namespace skyvane::review
