// The engine setup of the background sheet's and the licences page's QML tests: each test file's
// engine gets its own services (their documents folder a temporary one). The file dialog is
// replaced by `Picker`, which hands in the files a test names; `TestPictures` paints pictures to
// choose and reads back what the sheet wrote.
#include "support/handed_in_files.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"

#include <QDir>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

namespace {

using namespace Qt::Literals::StringLiterals;

class TestPictures : public QObject {
    Q_OBJECT

public:
    // A landscape of the size (an evening sky, a sun and two hills) saved as PNG; its path.
    Q_INVOKABLE QString make(const QString& name, int width, int height)
    {
        return makeIn(_folder.path(), name, width, height);
    }
    Q_INVOKABLE QString makeIn(const QString& folder, const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height);
        sky.setColorAt(0, QColor(0x2b, 0x4c, 0x8c));
        sky.setColorAt(0.6, QColor(0xf2, 0xa6, 0x5a));
        sky.setColorAt(1, QColor(0xf7, 0xd2, 0x8b));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xff, 0xe9, 0xa8));
        painter.drawEllipse(QPointF(width * 0.7, height * 0.45), height * 0.09, height * 0.09);
        const auto hill = [&](double top, QColor color) {
            QPainterPath path(QPointF(0, height));
            path.lineTo(0, height * top);
            path.cubicTo(width * 0.3, height * (top - 0.15), width * 0.6, height * (top + 0.1), width,
                         height * (top - 0.05));
            path.lineTo(width, height);
            painter.fillPath(path, color);
        };
        hill(0.62, QColor(0x4f, 0x7a, 0x5a));
        hill(0.78, QColor(0x2f, 0x52, 0x3c));
        painter.end();
        const QString path = QDir(folder).filePath(name);
        image.save(path, "PNG");
        return path;
    }
    // A file that only claims to be a picture.
    Q_INVOKABLE QString makeFake(const QString& name)
    {
        const QString path = _folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("no picture in here");
        return path;
    }
    // {format, width, height} of the picture as a viewer reads it; empty when it is none.
    Q_INVOKABLE QVariantMap read(const QString& path) const
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QByteArray format = reader.format();
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        return {{u"format"_s, QString::fromLatin1(format)}, {u"width"_s, image.width()}, {u"height"_s, image.height()}};
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }
    // The names of the files directly in the folder.
    Q_INVOKABLE QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

private:
    QTemporaryDir _folder;
};

class BackgroundLicensesTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "Picker", &_picker);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestPictures", &_pictures);
    }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        engine.rootContext()->setContextProperty(u"documentsFolder"_s, services.store.files().documentsDir());
    }

private:
    veyra::test::QmlTestTimers _timers;
    veyra::test::HandedInFiles _picker;
    TestPictures _pictures;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(profile_background_licenses, BackgroundLicensesTestSetup)

#include "background_licenses_test_setup.moc"
