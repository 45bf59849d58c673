// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The overlay drawn with QPainter, as the page in a browser shows it: the same design
// table (overlay_look.h), the same choices (a page's URL parameters), one state a
// frame. For overlay videos: no window, no widget, only Qt Gui.
//
// Threading: none of its own; draws on the calling thread into an image it owns (a
// QImage and QPainter on any one thread, as Qt allows for images).

#include <QImage>
#include <QPainter>
#include <QSize>
#include <array>
#include <span>

#include "overlay/overlay_choices.h"
#include "overlay/overlay_look.h"
#include "overlay/overlay_state.h"

namespace skyvane {

// The sticks of an earlier frame, as overlay_sticks gives them, for the trail.
using OverlaySticks = std::array<double, 4>;

// The size of the overlay for the choices, in whole pixels (the layout's size rounded up).
QSize overlay_image_size(const OverlayChoices& choices, bool with_laps);

// Draws the overlay with its top left corner at the painter's origin. `trail`: the
// sticks of the frames within the choices' trail time, oldest first, this frame's last
// or left out.
void paint_overlay(QPainter& painter, const OverlayState& state, const OverlayChoices& choices,
                   std::span<const OverlaySticks> trail = {});

// The overlay on a transparent image of overlay_image_size (premultiplied ARGB).
QImage overlay_image(const OverlayState& state, const OverlayChoices& choices,
                     std::span<const OverlaySticks> trail = {});

}  // namespace skyvane
