#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace quire::test {

// A word of a PDF as poppler reads it back: page number from 1, box in points from the page's
// top left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

// Reading a printed PDF back with poppler-utils; each fails the running test when the tool
// cannot be run.
int PdfPageCount(const QString& pdfPath);
// The text of pages first..last (0: to the end) as `pdftotext -layout` lays it out, one entry
// per line, pages separated by a form feed at the start of the next page's first line.
QStringList PdfLayoutLines(const QString& pdfPath, int firstPage = 1, int lastPage = 0);
std::vector<PdfWord> PdfWords(const QString& pdfPath);

}  // namespace quire::test
