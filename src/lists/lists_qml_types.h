#pragma once

// The list screens' C++ types and the file picker as the QML module offers them.

#include "lists/inline_item_adder.h"
#include "lists/item_attachment_editor.h"
#include "lists/item_note_draft.h"
#include "lists/item_row_actions.h"
#include "lists/item_row_registry.h"
#include "lists/list_items_model.h"
#include "lists/list_template_library.h"
#include "lists/list_trash_model.h"
#include "lists/quick_add_form.h"
#include "platform/file_picker.h"

#include <QtQml/qqml.h>

namespace veyra::qml {

struct ItemRowActionsType {
    Q_GADGET
    QML_FOREIGN(veyra::ItemRowActions)
    QML_NAMED_ELEMENT(ItemRowActions)
};

struct ItemRowsType {
    Q_GADGET
    QML_FOREIGN(veyra::ItemRowRegistry)
    QML_NAMED_ELEMENT(ItemRows)
    QML_SINGLETON

public:
    static veyra::ItemRowRegistry* create(QQmlEngine* engine, QJSEngine* js)
    {
        return veyra::ItemRowRegistry::create(engine, js);
    }
};

struct ItemNoteDraftType {
    Q_GADGET
    QML_FOREIGN(veyra::ItemNoteDraft)
    QML_NAMED_ELEMENT(ItemNoteDraft)
};

struct ItemAttachmentEditorType {
    Q_GADGET
    QML_FOREIGN(veyra::ItemAttachmentEditor)
    QML_NAMED_ELEMENT(ItemAttachmentEditor)
};

struct ListItemsModelType {
    Q_GADGET
    QML_FOREIGN(veyra::ListItemsModel)
    QML_NAMED_ELEMENT(ListItemsModel)
};

struct ListTrashModelType {
    Q_GADGET
    QML_FOREIGN(veyra::ListTrashModel)
    QML_NAMED_ELEMENT(ListTrashModel)
};

struct QuickAddFormType {
    Q_GADGET
    QML_FOREIGN(veyra::QuickAddForm)
    QML_NAMED_ELEMENT(QuickAddForm)
};

struct InlineItemAdderType {
    Q_GADGET
    QML_FOREIGN(veyra::InlineItemAdder)
    QML_NAMED_ELEMENT(InlineItemAdder)
};

struct ListTemplateLibraryType {
    Q_GADGET
    QML_FOREIGN(veyra::ListTemplateLibrary)
    QML_NAMED_ELEMENT(ListTemplateLibrary)
};

// The open-file dialogs; FileDialogHost answers its requests, a test installs its own picker.
struct FilePickerType {
    Q_GADGET
    QML_FOREIGN(veyra::FilePicker)
    QML_NAMED_ELEMENT(FilePicker)
    QML_SINGLETON

public:
    static veyra::FilePicker* create(QQmlEngine*, QJSEngine*);
};

} // namespace veyra::qml
