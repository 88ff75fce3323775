/*
 * Draws print lines page by page onto any paged device and wraps that for PDF output. The painter
 * first measures the widest line to choose the font size, then derives the lines per page, and
 * only then splits the text into pages. The PDF is built in memory before a file is touched, so
 * the target is replaced only by a finished document.
 */
#include "app/printout_document.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "base/textfile.h"

namespace quintor {

namespace {

constexpr double kPointSize = 11.0;
constexpr double kSmallestPointSize = 6.0;

QFont printFont(double pointSize, bool bold) {
    QFont f("DejaVu Sans Mono");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

}  // namespace

int paintPrintout(QPagedPaintDevice& device, const std::vector<PrintLine>& lines) {
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const QRectF area = painter.window();

    // The widest line must fit: bold glyphs of a fixed-width font are as wide as plain ones.
    double pointSize = kPointSize;
    qreal widest = 0;
    {
        // Measured against the device, because the widths must be in its units to compare with the
        // page area.
        QFontMetricsF m(printFont(pointSize, true), &device);
        for (const auto& l : lines) widest = std::max(widest, m.horizontalAdvance(QString::fromStdString(l.text)));
    }
    // Scales in proportion and rounds down to a tenth, since rounding up could make the line too
    // wide again: 11 points with 1200 units of text on 900 gives 8.25, hence 8.2. The size does
    // not go below 6.
    if (widest > area.width() && widest > 0)
        pointSize = std::max(kSmallestPointSize, std::floor(pointSize * area.width() / widest * 10) / 10);
    const QFont plain = printFont(pointSize, false), bold = printFont(pointSize, true);
    const QFontMetricsF metrics(bold, &device);
    const qreal lineHeight = metrics.lineSpacing();
    // At least one line per page, even when the area is lower than a line.
    const int perPage = std::max(1, static_cast<int>(area.height() / lineHeight));

    const auto pages = paginate(lines, perPage);
    for (size_t p = 0; p < pages.size(); ++p) {
        // The device begins with an open page, so a new one is needed only from the second on.
        if (p > 0) device.newPage();
        // drawText places the baseline, so the first line starts one ascent below the top edge.
        qreal y = area.top() + metrics.ascent();
        for (const auto& l : pages[p]) {
            painter.setFont(l.bold() ? bold : plain);
            painter.drawText(QPointF(area.left(), y), QString::fromStdString(l.text));
            y += lineHeight;
        }
    }
    painter.end();
    return static_cast<int>(pages.size());
}

QByteArray printoutPdf(const std::vector<PrintLine>& lines) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle("Lotto-Quintor Tipp");
        writer.setCreator("Lotto-Quintor SG");
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15),
                                         QPageLayout::Millimeter));
        // Resolution and layout must be set by now, as the painter takes its drawing area from
        // them.
        paintPrintout(writer, lines);
    }
    return bytes;
}

bool writePrintoutPdf(const std::string& path, const std::vector<PrintLine>& lines, std::string* error) {
    const QByteArray pdf = printoutPdf(lines);
    if (pdf.isEmpty()) {
        if (error) *error = "Das PDF konnte nicht erstellt werden.";
        return false;
    }
    return atomicReplace(path, pdf.toStdString(), error);
}

}  // namespace quintor
