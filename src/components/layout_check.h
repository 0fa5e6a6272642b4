#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace veyra {

// Looks at a drawn screen's geometry the way a person would and names what they could not read
// or reach: visible texts drawn over each other, text that runs out of its box or is cut off by
// a clipping parent without an elide, and content (texts, buttons, fields, pictures) lying
// outside its window where no scrolling parent can bring it into view, and a list that scrolls
// up and down with no scroll bar that stays in sight to say that more follows. A popup, and an
// item that says `ownSurface: true` (a toast floating over the screen), starts a surface of its
// own: only texts of the same surface are compared with each other. An item that says
// `movedAside: true` (a row that its swipe pane has slid open) may leave the window with its
// children: what it moved aside comes back when it closes.
//
// Screens tests call it once their screen has settled:
//   const problems = LayoutCheck.problems(frame)
//   verify(problems.length === 0, problems.join("\n"))
class LayoutCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The problems of the item's tree, each as one line; reach is measured against its window.
    [[nodiscard]] static QStringList inspect(const QQuickItem& root);
    // The problems of the whole window, its popups included.
    [[nodiscard]] static QStringList inspect(QQuickWindow& window);

    Q_INVOKABLE [[nodiscard]] QStringList problems(QQuickItem* root) const;
};

} // namespace veyra
