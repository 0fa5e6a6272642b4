import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Veyra.Theme
import Veyra.Components

// The layout check sees what a person would: texts drawn over each other, text cut off without
// an elide, content out of the window with nothing to scroll to it; and it stays quiet about
// layouts that are sound (scrolling content, elided labels, popups over a page, folded sections).
Item {
    id: root
    width: 800
    height: 600

    // The screen under test, smaller than the test window.
    Item {
        id: screen
        width: 300
        height: 200
    }

    Component {
        id: soundColumn
        Column {
            width: 300
            spacing: 4
            PlainText { text: "今天的任务" }
            PlainText { width: 80; text: "一个很长很长的标题不会被截断"; elide: Text.ElideRight }
            PlainText { width: 300; text: "一段会换行的说明文字，一段会换行的说明文字"; wrapMode: Text.Wrap }
            Button { text: "保存" }
        }
    }
    Component {
        id: overlappingTexts
        Item {
            PlainText { text: "第一行" }
            PlainText { y: 3; text: "第二行" }
        }
    }
    Component {
        id: labelWithoutElide
        RowLayout {
            width: 120
            PlainText { Layout.fillWidth: true; text: "一个很长很长的标题没有省略号" }
            PlainText { text: "9:30" }
        }
    }
    Component {
        id: columnPastTheWindow
        Column {
            Repeater {
                model: 12
                PlainText { required property int index; text: "第 " + index + " 行" }
            }
        }
    }
    Component {
        id: scrollingColumn
        Flickable {
            width: 300
            height: 200
            clip: true
            contentHeight: rows.height
            ScrollBar.vertical: AppScrollBar {}
            Column {
                id: rows
                Repeater {
                    model: 12
                    PlainText { required property int index; text: "第 " + index + " 行" }
                }
            }
        }
    }
    // A scroll view that takes its content's height scrolls nothing.
    Component {
        id: scrollViewSizedToItsContent
        ScrollView {
            width: 300
            height: contentHeight
            Column {
                Repeater {
                    model: 12
                    PlainText { required property int index; text: "第 " + index + " 行" }
                }
            }
        }
    }
    Component {
        id: clippedChip
        Item {
            width: 100
            height: 40
            clip: true
            Button { x: 60; text: "提前 15 分钟" }
        }
    }
    Component {
        id: foldedSection
        Column {
            PlainText { text: "标题" }
            Item {
                width: 300
                height: 0
                clip: true
                PlainText { text: "折叠起来的内容" }
            }
            PlainText { text: "下一个标题" }
        }
    }
    // A month grid left without its height: its week rows fall on top of each other.
    Component {
        id: collapsedMonthGrid
        MonthGrid {
            width: 300
            height: 32
            year: 2026
            month: 1
            delegate: AbstractButton {
                required property int day
                implicitHeight: 36
                contentItem: PlainText { text: parent.day; horizontalAlignment: Text.AlignHCenter }
            }
        }
    }
    // An open swipe row: its content slid out of the window comes back when the row closes.
    Component {
        id: rowSlidAside
        Item {
            width: 300
            height: 40
            Item {
                readonly property bool movedAside: x !== 0
                x: -120
                width: 300
                height: 40
                PlainText { text: "预约牙医，下周二上午十点" }
            }
        }
    }
    Component {
        id: popupOverPage
        Item {
            anchors.fill: parent
            PlainText { text: "页面上的文字" }
            Popup {
                parent: screen
                visible: true
                width: 200
                height: 80
                PlainText { text: "弹出层里的文字" }
            }
        }
    }

    Component {
        id: toastOverPage
        Item {
            anchors.fill: parent
            PlainText { text: "页面上的文字" }
            TopToastCard {
                width: 300
                message: "无法使用系统密钥环，登录状态只在本次运行中有效"
                actionLabel: ""
                leaving: false
                shownValue: 1
                slideValue: 1
            }
        }
    }

    Component {
        id: columnScrollingWithoutABar
        Flickable {
            width: 300
            height: 200
            clip: true
            contentHeight: 400
            PlainText { text: "下面还有" }
        }
    }
    Component {
        id: scrollViewWithItsBar
        ScrollView {
            width: 300
            height: 200
            ScrollBar.vertical: AppScrollBar {}
            Column {
                Repeater {
                    model: 12
                    PlainText { required property int index; text: "第 " + index + " 行" }
                }
            }
        }
    }
    // The standard bar shows only while the content moves.
    Component {
        id: scrollViewWithAFadingBar
        ScrollView {
            width: 300
            height: 200
            Column {
                Repeater {
                    model: 12
                    PlainText { required property int index; text: "第 " + index + " 行" }
                }
            }
        }
    }
    // A bar left where it was made, in the corner, says nothing of the list beside it.
    Component {
        id: scrollViewWithABarInItsCorner
        ScrollView {
            width: 300
            height: 200
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            Column {
                Repeater {
                    model: 12
                    PlainText { required property int index; text: "第 " + index + " 行" }
                }
            }
        }
    }
    Component {
        id: wheel
        WheelTumbler {
            height: 150
            model: 40
            wrap: false
        }
    }

    TestCase {
        name: "LayoutCheck"
        when: windowShown

        function problemsOf(component) {
            const item = createTemporaryObject(component, screen)
            waitForRendering(screen)
            return LayoutCheck.problems(screen)
        }

        function test_sound_layouts_pass_data() {
            return [
                {tag: "labels, an elided title, wrapped text, a button", component: soundColumn},
                {tag: "a column that scrolls", component: scrollingColumn},
                {tag: "a scroll view with its own bar", component: scrollViewWithItsBar},
                {tag: "a wheel, which shows its entries going on", component: wheel},
                {tag: "a folded section", component: foldedSection},
                {tag: "a popup over the page", component: popupOverPage},
                {tag: "a toast over the page", component: toastOverPage},
                {tag: "a row slid aside by its swipe pane", component: rowSlidAside},
            ]
        }
        function test_sound_layouts_pass(data) {
            const problems = problemsOf(data.component)
            verify(problems.length === 0, problems.join("\n"))
        }

        function test_faults_are_named_data() {
            return [
                {tag: "overlapping texts", component: overlappingTexts, says: "texts drawn over each other"},
                {tag: "a label without elide", component: labelWithoutElide, says: "text runs out of its box"},
                {tag: "a column past the window", component: columnPastTheWindow, says: "out of the window"},
                {tag: "a scroll view sized to its content", component: scrollViewSizedToItsContent, says: "out of the window"},
                {tag: "a chip under a clipping parent", component: clippedChip, says: "cut off by"},
                {tag: "a collapsed month grid", component: collapsedMonthGrid, says: "texts drawn over each other"},
                {tag: "a column that scrolls without a bar", component: columnScrollingWithoutABar,
                 says: "scrolls with no scroll bar in sight"},
                {tag: "a scroll view whose bar fades", component: scrollViewWithAFadingBar,
                 says: "scrolls with no scroll bar in sight"},
                {tag: "a scroll view with a bar in its corner", component: scrollViewWithABarInItsCorner,
                 says: "scrolls with no scroll bar in sight"},
            ]
        }
        function test_faults_are_named(data) {
            const problems = problemsOf(data.component)
            verify(problems.length > 0, "no problem seen")
            verify(problems.some(line => line.startsWith(data.says)), problems.join("\n"))
        }

        function test_a_missing_item_is_a_problem() {
            compare(LayoutCheck.problems(null).length, 1)
        }
    }
}
