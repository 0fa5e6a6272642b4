#pragma once

#include <QObject>
#include <QPalette>
#include <QSize>

class QFileDialog;

namespace veyra {

// Qt's widget file dialog, shown where the desktop offers no portal, is drawn with the widgets'
// palette and opens at a size that cuts its columns. Installed on the application, this gives
// every such dialog the palette of the application's theme and, as it first shows, room for its
// columns.
class WidgetDialogLook : public QObject {
    Q_OBJECT

public:
    // The smallest size a file dialog opens at, the screen permitting.
    static constexpr QSize roomySize{900, 560};

    explicit WidgetDialogLook(QObject* parent = nullptr);

    // The palette of the theme; the dialogs open now take it at once.
    void setPalette(const QPalette& palette);
    // A palette for widgets from the theme's page, text, field, accent and muted colours.
    [[nodiscard]] static QPalette paletteOf(const QColor& window, const QColor& text, const QColor& field,
                                            const QColor& accent, const QColor& muted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dress(QFileDialog& dialog) const;

    QPalette _palette;
    bool _paletteSet = false;
};

} // namespace veyra
