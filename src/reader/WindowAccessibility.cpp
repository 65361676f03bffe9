/*
 * Gives the reader's window and its own widget classes their accessibility interfaces, chosen by
 * class name. InstallWindowAccessibility registers Factory with Qt once, and Qt then asks it for
 * each object's interface; classes it does not match get nullptr and keep Qt's own interfaces.
 * MarkAsDecoration sets a dynamic property on a widget, which WindowInterface reads to leave that
 * widget out of the window's child list.
 */
#include "reader/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "reader/CaptionLabel.h"
#include "reader/ChapterPager.h"
#include "reader/ChapterPagerAccessible.h"
#include "reader/ChapterTextAccessible.h"
#include "reader/ChapterTextBox.h"

namespace quire {
namespace {

// A widget without this property reads as false, so only widgets marked by MarkAsDecoration are
// skipped.
constexpr char kDecoration[] = "quireDecoration";

bool IsDecoration(const QWidget* widget) { return widget->property(kDecoration).toBool(); }

// The window with its decorations left out of its children.
class WindowInterface : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // A null object, a non-widget or a filtered-out child gives -1 from indexOf.
        return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // Rebuilt at every call, so childCount, child and indexOfChild agree on one order; child
    // top-level windows are dropped as well as decorations.
    QList<QWidget*> Children() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !IsDecoration(child)) children.append(child);
        }
        return children;
    }
};

class CaptionInterface : public QAccessibleWidget {
public:
    explicit CaptionInterface(CaptionLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Value) {
            const QString named = widget()->accessibleName();
            // An accessible name set on the label wins for both Name and Value; with none set, the
            // label's shown text is reported.
            return named.isEmpty() ? static_cast<CaptionLabel*>(widget())->shownText() : named;
        }
        return QAccessibleWidget::text(kind);
    }
};

// Qt passes the fully qualified meta-object class name, which is what makes the static casts below
// match the real type.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("quire::Tmain")) return new WindowInterface(widget);
    if (className == QLatin1String("quire::CaptionLabel"))
        return new CaptionInterface(static_cast<CaptionLabel*>(widget));
    if (className == QLatin1String("quire::ChapterTextBox"))
        return new ChapterTextAccessible(static_cast<ChapterTextBox*>(widget));
    if (className == QLatin1String("quire::ChapterPager"))
        return new ChapterPagerAccessible(static_cast<ChapterPager*>(widget));
    if (className == QLatin1String("quire::Announcer"))
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    if (className == QLatin1String("quire::PictureBox"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
    // A static local is initialised only once, even with concurrent callers, so the factory is
    // installed once however many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void MarkAsDecoration(QWidget* widget) { widget->setProperty(kDecoration, true); }

}  // namespace quire
