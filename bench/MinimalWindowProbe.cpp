// The baseline for the reader's start-up: a bare Qt Widgets window of fifteen widgets (labels,
// buttons, a list, a text box), shown, painted once, then quit.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "QuitAfterPaint.h"
#include "StepClock.h"

int main(int argc, char** argv) {
    PrintStep("main");
    QApplication app(argc, argv);
    PrintStep("application");
    QWidget window;
    window.setFixedSize(632, 453);
    for (int i = 0; i < 6; ++i)
        (new QLabel(QStringLiteral("Label %1").arg(i), &window))->move(10, 20 * i);
    for (int i = 0; i < 7; ++i)
        (new QPushButton(QStringLiteral("Button %1").arg(i), &window))
            ->setGeometry(10 + 85 * i, 392, 80, 25);
    auto* list = new QListWidget(&window);
    list->setGeometry(88, 104, 457, 153);
    list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    (new QPlainTextEdit(&window))->setGeometry(32, 270, 553, 100);
    PrintStep("components");
    QuitAfterPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    PrintStep("shown");
    return app.exec();
}
