// Qt's widget file dialog under the application's theme: the palette of the theme, also for a
// dialog open while the theme changes, and room for its columns when it first shows.

#include "platform/widget_dialog_look.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QtTest>

using veyra::WidgetDialogLook;

class WidgetDialogLookTest : public QObject {
    Q_OBJECT

    static QPalette dark()
    {
        return WidgetDialogLook::paletteOf(QColor(0x1a1c19), QColor(0xe2e3dd), QColor(0x282b27), QColor(0xa3d3b1),
                                           QColor(0xc1c9bf));
    }
    static QPalette light()
    {
        return WidgetDialogLook::paletteOf(QColor(0xf8faf4), QColor(0x1a1c19), QColor(0xffffff), QColor(0x3e6b4f),
                                           QColor(0x414942));
    }

private slots:
    void aDialogTakesTheThemeAndRoomForItsColumns()
    {
        WidgetDialogLook look;
        qApp->installEventFilter(&look);
        look.setPalette(dark());

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.resize(400, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0x1a1c19));
        QCOMPARE(dialog.palette().color(QPalette::Base), QColor(0x282b27));
        // As roomy as the screen permits.
        const QSize roomy = WidgetDialogLook::roomySize.boundedTo(dialog.screen()->availableSize());
        QVERIFY(roomy.width() > 400 && roomy.height() > 300);
        QCOMPARE(dialog.size(), roomy);
        const QList<QTreeView*> details = dialog.findChildren<QTreeView*>();
        QVERIFY(!details.isEmpty());
        QCOMPARE(details.first()->header()->sectionResizeMode(0), QHeaderView::Stretch);

        // The theme turns light while it is open; a size the person chose stays at the next show.
        look.setPalette(light());
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0xf8faf4));
        dialog.hide();
        dialog.resize(700, 500);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(700, 500));
    }
};

QTEST_MAIN(WidgetDialogLookTest)
#include "widget_dialog_look_test.moc"
