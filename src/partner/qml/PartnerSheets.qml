pragma Singleton
import QtQuick
import Veyra.Components

// Opens the sheets of a partner's items.
QtObject {
    // The details of a partner's task; `options`: comments (PartnerComments), task (its JSON form),
    // day (date key).
    function showPartnerTaskSheet(context, options) {
        return Sheets.openPopup(context, Qt.resolvedUrl("PartnerTaskSheet.qml"),
                                Object.assign({context: context}, options));
    }

    // Reactions and notes on a partner's item; `options`: comments, targetId, targetKind ("task" or
    // "habit"), displayTitle and, when not "计划", kindLabel.
    function showEvaluateSheet(context, options) {
        return Sheets.openPopup(context, Qt.resolvedUrl("EvaluateSheet.qml"), options);
    }
}
