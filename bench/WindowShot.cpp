// Saves a picture of the reader's window for a person to look at: the menu, or a chapter.
// Usage: window_shot BOOK OUT.png [CHAPTER]   (offscreen platform unless one is chosen)
#include <QPixmap>
#include <QTest>
#include <cstdlib>

#include "reader/ChapterList.h"
#include "reader/ReaderApplication.h"
#include "reader/Tmain.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    quire::ReaderApplication app(argc, argv);
    quire::Tmain window(argv[1]);
    if (window.halted()) return 1;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    if (argc > 3)
        window.findChild<quire::ChapterList*>(QStringLiteral("chapters"))
            ->setCurrentRow(std::atoi(argv[3]));
    QTest::qWait(100);
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[2]));
    window.close();
    return saved ? 0 : 1;
}
