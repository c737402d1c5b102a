#pragma once
// Keeps every item of a tool bar in view. Its captions stand beside their icons while the
// bar is wide enough for that, and under them (a narrower, taller bar) when it is not, so
// that no item falls into the bar's overflow menu and no caption is cut. Buttons that show
// only their icon stay so.

class QToolBar;

namespace fots {

void keepToolBarItemsInView(QToolBar& bar);

} // namespace fots
