#pragma once

#include <QObject>

class QWidget;

namespace quire {

// The reader's "About" entry: a context menu on the window's own background (a right click,
// or the menu key, where no component claims the event) with one entry, which shows the
// program's licence and every third-party part the program carries with theirs. X11 gives a
// program no say over its window-manager menu, so the entry lives here; nothing else of the
// window changes. Owned by the window it is installed on.
class AboutEntry : public QObject {
    Q_OBJECT
public:
    static void InstallOn(QWidget* window);

    // The text the About box shows: a line for the program and its licence, then the NOTICE.
    static QString AboutText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AboutEntry(QWidget* window);
    QWidget* window_;
};

}  // namespace quire
