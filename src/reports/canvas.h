#pragma once
// The surface a report is laid out on, in millimetres from the top-left corner of the page,
// Y growing downwards. The cursor, the fonts and the pen behave as the report layout expects
// of a report engine; the drawing itself is left to a painter canvas (printer, PDF) or to a
// recording canvas (tests).

#include "reports/templates.h"

#include <QColor>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace fots {

enum class PenStyle { Solid, Dotted };

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;

    // Size of the physical page, mm.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;

    // Puts the cursor on the first text line of the first page.
    void begin();

    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void gotoXY(double x, double y);
    // Draws the text with its base line at the cursor; the cursor stays.
    void printText(const QString& text);
    // printText, then newLine.
    void printLine(const QString& text);
    // X back to 0, Y down by the current font's line height.
    void newLine();
    // Starts a page; the cursor goes to its first text line.
    void newPage();
    // The cursor goes to the n-th text line of the page (X 0).
    void setLineNumber(int n);
    double lineHeight() const { return lineHeightOf(font_); }

    // Face and size; bold and italic are only switched on.
    void setFontFace(const QString& name, int size);
    void setBold() { font_.bold = true; }
    void setItalic() { font_.italic = true; }
    const ReportFont& font() const { return font_; }
    void saveFont() { savedFont_ = font_; }
    void restoreFont() { font_ = savedFont_; }

    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }
    PenStyle penStyle() const { return penStyle_; }
    void setPenStyle(PenStyle style) { penStyle_ = style; }
    // The outline of a rectangle with the current pen.
    void rectangle(double x1, double y1, double x2, double y2);

protected:
    virtual double lineHeightOf(const ReportFont& font) const = 0;
    virtual void drawText(double x, double y, const QString& text, const ReportFont& font) = 0;
    virtual void drawRect(double x1, double y1, double x2, double y2, const QColor& color,
                          PenStyle style) = 0;
    virtual void startPage() = 0;
    // The run has begun on the first page.
    virtual void firstPageBegun() {}

private:
    double x_ = 0;
    double y_ = 0;
    ReportFont font_;
    ReportFont savedFont_;
    QColor penColor_ = Qt::black;
    PenStyle penStyle_ = PenStyle::Solid;
};

// Keeps every drawing call. Its line height is half a millimetre per point of the font size,
// so that positions in tests are plain numbers.
class RecordingCanvas : public ReportCanvas {
public:
    struct Call {
        enum class Kind { Text, Rect, Page } kind = Kind::Text;
        int page = 0; // 0-based
        double x = 0, y = 0, x2 = 0, y2 = 0;
        QString text;
        ReportFont font;
        QColor color;
        PenStyle style = PenStyle::Solid;
    };

    explicit RecordingCanvas(double width = 210, double height = 297) : width_(width), height_(height) {}

    double pageWidth() const override { return width_; }
    double pageHeight() const override { return height_; }

    std::vector<Call> calls;
    int pages = 1;

    // The text calls only, in order.
    std::vector<Call> texts() const;

protected:
    double lineHeightOf(const ReportFont& font) const override { return font.size * 0.5; }
    void drawText(double x, double y, const QString& text, const ReportFont& font) override;
    void drawRect(double x1, double y1, double x2, double y2, const QColor& color, PenStyle style) override;
    void startPage() override;

private:
    double width_;
    double height_;
};

// Paints through QPainter on a paged device (QPdfWriter, QPrinter). The painter is scaled to
// millimetres with its origin at the page's corner; font sizes are divided by the scale so
// that glyphs keep their size in points. Needs a QGuiApplication.
class PainterCanvas : public ReportCanvas {
public:
    explicit PainterCanvas(QPagedPaintDevice& device);
    ~PainterCanvas() override;

    double pageWidth() const override { return page_.width(); }
    double pageHeight() const override { return page_.height(); }
    // Ends the painting; false when the device failed.
    bool finish();
    // Told the number of each page when drawing on it begins (1 for the first), so that a
    // status window can count them.
    std::function<void(int page)> pageStarted;

protected:
    double lineHeightOf(const ReportFont& font) const override;
    void drawText(double x, double y, const QString& text, const ReportFont& font) override;
    void drawRect(double x1, double y1, double x2, double y2, const QColor& color, PenStyle style) override;
    void startPage() override;
    void firstPageBegun() override { pageBegun(); }

private:
    void pageBegun();
    struct FontEntry;
    struct Fonts;
    const FontEntry& fontEntry(const ReportFont& font) const;

    QPagedPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<Fonts> fonts_;
    QRectF page_;      // the full page, mm
    double dotsPerMm_; // device pixels per millimetre
    int pages_ = 0;    // pages begun
};

} // namespace fots
