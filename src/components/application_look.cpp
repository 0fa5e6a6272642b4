#include "components/application_look.h"

#include "components/enter_presses_buttons.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>

namespace veyra {

void useApplicationLook()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Without the Chinese font family Qt draws Han text in its Japanese forms.
    const QString text = QStringLiteral("Noto Sans CJK SC");
    QGuiApplication::setFont(QFont(text));
    // Emoji come from the colour font: fontconfig's own fallback reaches a font with black and
    // white emoji first (DejaVu Sans).
    QFont::insertSubstitution(text, QStringLiteral("Noto Color Emoji"));
    EnterPressesButtons::install();
}

} // namespace veyra
