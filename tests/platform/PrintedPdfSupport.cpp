/*
 * Reads printed PDFs back by running poppler-utils command-line tools and parsing their text
 * output. Every tool error or parse problem is recorded as a non-fatal gtest failure, and an empty
 * or -1 result is returned so the calling test can go on.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/PrintedPdf.h"

namespace quire::test {

namespace {

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A run that takes longer than 60 seconds, crashes or exits nonzero is reported with its
    // stderr and yields an empty string.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

int PdfPageCount(const QString& pdfPath) {
    const QString info = RunTool("pdfinfo", {pdfPath});
    const QRegularExpressionMatch match =
        QRegularExpression(R"(^Pages:\s+(\d+)$)", QRegularExpression::MultilineOption).match(info);
    if (!match.hasMatch()) {
        ADD_FAILURE() << "no page count from pdfinfo";
        // This is also reached when the tool failed, since its output is then empty.
        return -1;
    }
    return match.captured(1).toInt();
}

QStringList PdfLayoutLines(const QString& pdfPath, int firstPage, int lastPage) {
    QStringList arguments{"-layout", "-f", QString::number(firstPage)};
    if (lastPage > 0) arguments << "-l" << QString::number(lastPage);
    // "-" sends the text to stdout, and with lastPage at 0 no -l is given, so output runs to the
    // last page.
    arguments << pdfPath << "-";
    QStringList lines = RunTool("pdftotext", arguments).split(u'\n');
    // pdftotext ends each page with a form feed; the last one leaves an empty tail.
    if (!lines.isEmpty() && lines.last() == QStringLiteral("\f")) lines.removeLast();
    for (QString& line : lines) {
        while (line.endsWith(u' ')) line.chop(1);
    }
    return lines;
}

std::vector<PdfWord> PdfWords(const QString& pdfPath) {
    std::vector<PdfWord> words;
    QXmlStreamReader xml(RunTool("pdftotext", {"-bbox", pdfPath, "-"}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"page") {
            // Each page element advances the counter, so words get page numbers starting at 1.
            ++page;
        } else if (xml.name() == u"word") {
            const QXmlStreamAttributes a = xml.attributes();
            words.push_back({page, a.value("xMin").toDouble(), a.value("yMin").toDouble(),
                             a.value("xMax").toDouble(), a.value("yMax").toDouble(),
                             xml.readElementText()});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return words;
}

}  // namespace quire::test
