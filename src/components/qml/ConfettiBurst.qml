import QtQuick
import Veyra.Theme
import Veyra.Components

// One celebration effect over the whole window, in the theme's colours. It ignores pointer input.
ConfettiItem {
    enabled: false
    primary: Theme.primary
    secondary: Theme.secondary
    tertiary: Theme.tertiary
    primaryContainer: Theme.primaryContainer
    tertiaryContainer: Theme.tertiaryContainer

    NumberAnimation on progress {
        from: 0
        to: 1
        duration: Celebration.effectMs
    }
}
