// The codes saved through the save dialog as a person uses it where the desktop offers no portal:
// Qt's widget dialog, which opens in the save folder with the suggested name, and the name the
// person types there, in the folder they went into, accepted with Enter or "保存".
#include "fake_recovery_codes.h"
#include "components/application_look.h"
#include "components/top_toast.h"
#include "recovery/recovery_setup_flow.h"
#include "support/app_test_services.h"
#include "support/manual_timers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace veyra;

namespace {

// The dialog is opened from the QML side, so the test has no pointer to it and looks through the
// top-level widgets. Hidden dialogs are skipped, so a null result also means that the dialog has
// closed.
QFileDialog* shownFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class RecoverySaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The Chinese texts of Qt's dialog and the application's style, as at start-up.
    void initTestCase() { useApplicationLook(); }

    // Builds a new folder, engine and window for each row and brings the flow to Step::Codes. The
    // toast becomes current and the services are attached before the view is created, so the view
    // finds both from its first binding on.
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        services = std::make_unique<AppTestServices>();
        services->services.attach(*engine);
        QQmlComponent component(engine.get());
        // The scene is given as text; the URL only serves as its base and as the name in error
        // messages.
        component.setData(
            "import QtQuick\nimport Veyra.Recovery\n"
            "Window { width: 420; height: 800; visible: true; RecoverySetupFlowView { objectName: \"view\" } }",
            QUrl(QStringLiteral("qrc:/recovery_save_dialog_test.qml")));
        window.reset(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        view = window->findChild<QQuickItem*>(QStringLiteral("view"));
        QVERIFY(view);
        // The variant is made with the base-class pointer type explicitly, not with that of the
        // fake.
        view->setProperty("source", QVariant::fromValue<RecoveryCodeSource*>(&source));
        // Keeps the dialog in the temporary folder instead of the user's own. It is set before the
        // dialog opens, as that is where it takes its first directory from.
        view->setProperty("saveFolder", QUrl::fromLocalFile(folder->path()));
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("sub")));
        QMetaObject::invokeMethod(view, "start");
        auto* flow = view->property("flow").value<RecoverySetupFlow*>();
        QVERIFY(flow);
        flow->answerIntro(true);
        QTRY_COMPARE(flow->step(), RecoverySetupFlow::Step::Codes);
    }

    // Runs after a failed row too. A dialog left open is rejected first, or the next row would
    // find it in place of its own; the window goes before the engine that created its objects.
    void cleanup()
    {
        if (QFileDialog* dialog = shownFileDialog())
            dialog->reject();
        window.reset();
        engine.reset();
        services.reset();
        TopToast::setCurrent(nullptr);
    }

    void aTypedNameIsSavedThereOrTheFailureShown_data()
    {
        // An empty `folderEntered` means staying in the save folder. An empty `written` means that
        // no file may appear, and "{folder}" in `toast` is replaced by the row's folder.
        QTest::addColumn<QString>("folderEntered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withEnter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a name without a suffix, with Enter") << ""
                                                             << "mycodes" << true << "mycodes.txt"
                                                             << "已保存";
        QTest::newRow("a name with .txt, with 保存") << ""
                                                     << "codes.txt" << false << "codes.txt"
                                                     << "已保存";
        QTest::newRow("a name in a folder gone into") << "sub"
                                                      << "infolder" << false << "sub/infolder.txt"
                                                      << "已保存";
        QTest::newRow("a name in a folder that does not exist") << ""
                                                                << "missing/codes" << false << ""
                                                                << "下载失败：文件夹「{folder}/missing」不存在";
    }

    void aTypedNameIsSavedThereOrTheFailureShown()
    {
        QFETCH(QString, folderEntered);
        QFETCH(QString, typed);
        QFETCH(bool, withEnter);
        QFETCH(QString, written);
        QFETCH(QString, toast);

        auto* save = view->findChild<QQuickItem*>(QStringLiteral("saveCodes"));
        QVERIFY(save);
        // Emits the button's signal directly, so the test does not depend on where the button is
        // laid out.
        QMetaObject::invokeMethod(save, "clicked");
        QFileDialog* dialog = nullptr;
        // The condition is evaluated again on each try, so `dialog` holds the pointer from the try
        // that succeeded.
        QTRY_VERIFY((dialog = shownFileDialog()) != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->directory().absolutePath(), folder->path());
        // This is the object name inside Qt's own widget dialog. A native dialog would have no
        // such child, so the check also confirms which kind was opened.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("veyra_recovery_codes.txt"));
        auto* accept = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        QVERIFY(accept);
        QVERIFY(accept->text().contains(QStringLiteral("保存")));

        // The folder is changed before the name is typed, since a relative name is resolved
        // against it: "infolder" typed in "sub" must become sub/infolder.txt.
        if (!folderEntered.isEmpty())
            dialog->setDirectory(folder->filePath(folderEntered));
        name->clear();
        QTest::keyClicks(name, typed);
        // click() does nothing on a disabled button, so a name the dialog does not accept is
        // reported here and not as a timeout below.
        QVERIFY(accept->isEnabled());
        if (withEnter)
            QTest::keyClick(name, Qt::Key_Return);
        else
            accept->click();

        // `this->` is needed because the fetched column `toast` hides the member of that name.
        QTRY_COMPARE(this->toast.text(), QString(toast).replace(QStringLiteral("{folder}"), folder->path()));
        QVERIFY(!shownFileDialog());
        if (!written.isEmpty())
            QCOMPARE(contentOf(folder->filePath(written)), recovery_codes::fileText(source.codes));
        // Both folders are counted together, so a file saved in the wrong one, or a second file,
        // shows even if the expected content is right.
        const QStringList files = QDir(folder->path()).entryList(QDir::Files)
                                  + QDir(folder->filePath(QStringLiteral("sub"))).entryList(QDir::Files);
        QCOMPARE(files.size(), written.isEmpty() ? 0 : 1);
    }

private:
    test::ManualTimers timers;
    TopToast toast{timers};
    test::FakeRecoveryCodes source;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<AppTestServices> services;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> window;
    // Belongs to the window's object tree, so it is valid from init() until cleanup() resets the
    // window.
    QQuickItem* view = nullptr;
};

QTEST_MAIN(RecoverySaveDialogTest)
#include "recovery_save_dialog_test.moc"
