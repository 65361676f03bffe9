#pragma once

#include <QString>
#include <stdexcept>

class QWidget;

namespace quire {

// An error of the kind the window toolkit raised (a picture the loader refuses, a text that
// cannot be loaded): it ends the handler it is raised in and is shown in the error box.
class ToolkitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application title: the program file's name without directory and extension, every
// letter after the first in lower case, at most 63 characters.
QString ApplicationTitle(const QString& programPath);

// The error box: stop icon, the application title as caption, the message, an OK button.
// Modal; returns when it is closed.
void ShowErrorBox(QWidget* parent, const QString& message);

}  // namespace quire
