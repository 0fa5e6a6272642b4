#include "components/application_look.h"

#include "components/double_click_guard.h"
#include "components/enter_presses_buttons.h"

#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickStyle>
#include <QTranslator>

namespace veyra {

namespace {

// The labels of Qt's own file dialog (shown where the desktop offers none) that Qt's Chinese
// catalogue leaves in English.
class QtFileDialogTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    [[nodiscard]] QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                                    int /*n*/) const override
    {
        if (qstrcmp(context, "FileDialog") != 0)
            return {};
        if (qstrcmp(sourceText, "File name") == 0)
            return QStringLiteral("文件名");
        if (qstrcmp(sourceText, "Filter") == 0)
            return QStringLiteral("文件类型");
        return {};
    }
    [[nodiscard]] bool isEmpty() const override { return false; }
};

// Qt's own texts (the file dialog's buttons and fields, the standard buttons) in Chinese, as the
// screens are: without them they stay English. Nothing changes where the translations are missing.
void useQtsChineseTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    QCoreApplication::installTranslator(new QtFileDialogTexts(QCoreApplication::instance()));
}

} // namespace

void useApplicationLook()
{
    // Material, but for the tool tip (src/components/style).
    QQuickStyle::setStyle(QStringLiteral("Veyra.Style"));
    // Without the Chinese font family Qt draws Han text in its Japanese forms.
    const QString text = QStringLiteral("Noto Sans CJK SC");
    QGuiApplication::setFont(QFont(text));
    // Emoji come from the colour font: fontconfig's own fallback reaches a font with black and
    // white emoji first (DejaVu Sans).
    QFont::insertSubstitution(text, QStringLiteral("Noto Color Emoji"));
    EnterPressesButtons::install();
    (void)DoubleClickGuard::instance();
    useQtsChineseTexts();
}

} // namespace veyra
