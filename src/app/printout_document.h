#pragma once
// The printout drawn on paper or into a PDF: laid out line for line like "Tipp.txt" in a
// fixed-width font, the title and the slip headers in bold, a new page before a slip that would
// not fit on the rest of the page.
#include <QByteArray>
#include <string>
#include <vector>

#include "tiplist/printout.h"

class QPagedPaintDevice;

namespace quintor {

// Draws on a printer or PDF writer whose page layout is already set. The font shrinks when the
// longest line would not fit the page width. Returns the number of pages.
int paintPrintout(QPagedPaintDevice& device, const std::vector<PrintLine>& lines);

// The printout as an A4 PDF document.
QByteArray printoutPdf(const std::vector<PrintLine>& lines);

// Writes the PDF to `path`, replacing an earlier file atomically. False with a German `error`.
bool writePrintoutPdf(const std::string& path, const std::vector<PrintLine>& lines, std::string* error = nullptr);

}  // namespace quintor
