#pragma once

#include <QApplication>

namespace quire {

// The application object. Any error that escapes an event handler ends that handler and is
// shown in the error box; the message loop then goes on.
class ReaderApplication : public QApplication {
    Q_OBJECT
public:
    ReaderApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quire
