.pragma library

// What each entry of a task row's long-press pill looks like and which entry point of the row it
// calls.
const looks = {
    edit: {icon: "edit", label: "编辑", call: "editViaMenu"},
    star: {icon: "star", label: "置顶", tone: "tertiary", call: "starViaMenu"},
    unstar: {icon: "star_border", label: "取消置顶", tone: "tertiary", call: "starViaMenu"},
    moveToToday: {icon: "today", label: "移到今天", call: "moveToTodayViaMenu"},
    archive: {icon: "inventory_2", label: "归档", call: "archiveViaMenu"},
    delete: {icon: "delete_outline", label: "删除", tone: "error", call: "deleteViaMenu"},
    burn: {icon: "local_fire_department", label: "删除", tone: "error", call: "deleteViaMenu"}
};

// The pill entries of `kinds` for the row under `rowKey`, found through `findRow` when tapped
// (nothing happens when the row is gone by then).
function actions(kinds, rowKey, findRow, theme) {
    return kinds.map(kind => {
        const look = looks[kind];
        const action = {
            icon: look.icon,
            label: look.label,
            onTap: () => {
                const target = findRow(rowKey);
                if (target)
                    target[look.call]();
            }
        };
        if (look.tone === "tertiary")
            action.color = theme.tertiary;
        else if (look.tone === "error")
            action.color = theme.error;
        return action;
    });
}
