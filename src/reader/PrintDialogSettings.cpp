#include "reader/PrintDialogSettings.h"

#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QSpinBox>
#include <QStringList>

namespace quire {
namespace {

// The print engine property that carries the job options for CUPS (a list of name, value,
// name, value ...). Qt defines it only in a private header; its value is fixed there.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Job options that would print some pages only, or several times.
bool IsPageChoice(const QString& name) {
    return name == QLatin1String("page-set") || name == QLatin1String("page-ranges") ||
           name == QLatin1String("copies") || name == QLatin1String("collate") ||
           name == QLatin1String("outputorder");
}

void TakeOut(QWidget* widget) {
    if (!widget) return;
    widget->setEnabled(false);
    widget->hide();
}

}  // namespace

void OfferAllPagesOnly(QPrintDialog& dialog) {
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    // The platform dialog shows some of these whatever the options say: the page range box,
    // the odd/even choice, and the copies box with collation and page order.
    TakeOut(dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange")));
    TakeOut(dialog.findChild<QWidget*>(QStringLiteral("pageSetCombo")));
    TakeOut(dialog.findChild<QWidget*>(QStringLiteral("pageSetLabel")));
    if (auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies")))
        TakeOut(copies->parentWidget());
}

void PrintAllPagesOnce(QPrinter& printer) {
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    if (QPrintEngine* engine = printer.printEngine()) {
        const QStringList options = engine->property(kCupsOptions).toStringList();
        if (!options.isEmpty()) {
            QStringList kept;
            for (qsizetype i = 0; i + 1 < options.size(); i += 2)
                if (!IsPageChoice(options[i])) kept << options[i] << options[i + 1];
            engine->setProperty(kCupsOptions, kept);
        }
    }
}

}  // namespace quire
