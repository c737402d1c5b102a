/*
 * Keeps a cursor, the current font and the pen in ReportCanvas, and turns print and move calls
 * into drawText, drawRect and startPage on a subclass. RecordingCanvas stores each call in calls,
 * tagged with its 0-based page. PainterCanvas draws through a QPainter scaled to millimetres and
 * caches one QFont per report font. begin must run before printing: it places the cursor on the
 * first line, and on PainterCanvas it reports page 1. Line heights come from the subclass, so
 * every cursor move depends on the current font.
 */
#include "reports/canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

namespace fots {

// Y starts one line height down rather than at 0, because text is drawn with its base line at the
// cursor; at 0 the first line would sit above the page.
void ReportCanvas::begin() {
    x_ = 0;
    y_ = lineHeight();
    firstPageBegun();
}

void ReportCanvas::gotoXY(double x, double y) {
    x_ = x;
    y_ = y;
}

void ReportCanvas::printText(const QString& text) {
    if (!text.isEmpty())
        drawText(x_, y_, text, font_);
}

void ReportCanvas::printLine(const QString& text) {
    printText(text);
    newLine();
}

// The step uses the current font, so a font change between lines changes it. On RecordingCanvas at
// size 10, each newLine adds 5 mm.
void ReportCanvas::newLine() {
    x_ = 0;
    y_ += lineHeight();
}

void ReportCanvas::newPage() {
    startPage();
    x_ = 0;
    y_ = lineHeight();
}

void ReportCanvas::setLineNumber(int n) {
    x_ = 0;
    y_ = n * lineHeight();
}

// Bold and italic flags are kept across a face change; only restoreFont clears them.
void ReportCanvas::setFontFace(const QString& name, int size) {
    font_.name = name;
    font_.size = size;
}

void ReportCanvas::rectangle(double x1, double y1, double x2, double y2) {
    drawRect(x1, y1, x2, y2, penColor_, penStyle_);
}

// ---- recording ----

std::vector<RecordingCanvas::Call> RecordingCanvas::texts() const {
    std::vector<Call> result;
    for (const Call& c : calls)
        if (c.kind == Call::Kind::Text)
            result.push_back(c);
    return result;
}

void RecordingCanvas::drawText(double x, double y, const QString& text, const ReportFont& font) {
    Call c;
    c.kind = Call::Kind::Text;
    // pages starts at 1, so calls made before any startPage go to page 0.
    c.page = pages - 1;
    c.x = x;
    c.y = y;
    c.text = text;
    c.font = font;
    calls.push_back(c);
}

void RecordingCanvas::drawRect(double x1, double y1, double x2, double y2, const QColor& color,
                               PenStyle style) {
    Call c;
    c.kind = Call::Kind::Rect;
    c.page = pages - 1;
    c.x = x1;
    c.y = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.color = color;
    c.style = style;
    calls.push_back(c);
}

// The counter is incremented first, so the page marker carries the index of the new page. The
// first startPage records page 1.
void RecordingCanvas::startPage() {
    ++pages;
    Call c;
    c.kind = Call::Kind::Page;
    c.page = pages - 1;
    calls.push_back(c);
}

// ---- painting ----

// The QFont and line height of each report font, made once: a report draws thousands of
// words in two or three fonts.
struct PainterCanvas::FontEntry {
    QFont font;
    double lineHeight;
};
struct PainterCanvas::Fonts {
    QHash<QString, FontEntry> byKey;
};

namespace {
QString fontKey(const ReportFont& f) {
    return f.name + QLatin1Char('\t') + QString::number(f.size) +
           (f.bold ? QLatin1Char('B') : QLatin1Char('-')) + (f.italic ? QLatin1Char('I') : QLatin1Char('-'));
}
} // namespace

// dotsPerMm is the device width divided by the paintable width in mm. When that width is 0, it
// falls back to the logical DPI over 25.4 mm per inch. Once the painter is scaled by it, all later
// coordinates are millimetres.
PainterCanvas::PainterCanvas(QPagedPaintDevice& device)
    : device_(device), painter_(std::make_unique<QPainter>()), fonts_(std::make_unique<Fonts>()) {
    const QPageLayout layout = device.pageLayout();
    page_ = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    dotsPerMm_ = paint.width() > 0 ? device.width() / paint.width() : device.logicalDpiX() / 25.4;
    painter_->begin(&device);
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->scale(dotsPerMm_, dotsPerMm_);
    // The device's origin is the corner of its paint rectangle.
    painter_->translate(-paint.left(), -paint.top());
}

// Ends painting when finish was not called, so the device is not left active.
PainterCanvas::~PainterCanvas() {
    if (painter_->isActive())
        painter_->end();
}

// Also false when painting has already ended, so a second finish reports false.
bool PainterCanvas::finish() {
    return painter_->isActive() && painter_->end();
}

// fonts_ is held through a unique_ptr, so this const method can still fill the cache on a miss.
// Example: at 12 dots per mm, a 10-point font is set to about 0.83 points before the painter
// scales it.
const PainterCanvas::FontEntry& PainterCanvas::fontEntry(const ReportFont& font) const {
    const QString key = fontKey(font);
    auto it = fonts_->byKey.constFind(key);
    if (it == fonts_->byKey.constEnd()) {
        QFont f(font.name);
        // The painter works in millimetres: a point size given as is would be drawn
        // dotsPerMm times too large.
        f.setPointSizeF(font.size / dotsPerMm_);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        // The height is measured on the device for the scaled-down font, so its device pixels
        // count as millimetres under the painter's scale.
        it = fonts_->byKey.insert(key, {f, QFontMetricsF(f, &device_).height()});
    }
    return *it;
}

double PainterCanvas::lineHeightOf(const ReportFont& font) const {
    return fontEntry(font).lineHeight;
}

void PainterCanvas::drawText(double x, double y, const QString& text, const ReportFont& font) {
    painter_->setFont(fontEntry(font).font);
    painter_->setPen(Qt::black);
    painter_->drawText(QPointF(x, y), text);
}

void PainterCanvas::drawRect(double x1, double y1, double x2, double y2, const QColor& color,
                             PenStyle style) {
    QPen pen(color);
    pen.setStyle(style == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    // The width is in painter units, so it is 0.2 mm.
    pen.setWidthF(0.2);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

void PainterCanvas::startPage() {
    device_.newPage();
    pageBegun();
}

// Called from both firstPageBegun and startPage, so pageStarted sees 1, 2, 3 and so on, with no
// page skipped.
void PainterCanvas::pageBegun() {
    ++pages_;
    if (pageStarted)
        pageStarted(pages_);
}

} // namespace fots
