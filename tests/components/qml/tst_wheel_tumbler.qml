import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components

// Every wheel of the product turns with the mouse wheel, one entry per notch, and with the arrow
// keys: around its ends when it wraps, held at them when it does not.
Item {
    id: root
    width: 300
    height: 300

    Component {
        id: tumblerComponent
        WheelTumbler {
            width: 80
            height: 200
            model: 10
            delegate: PlainText {
                required property int modelData
                text: modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    TestCase {
        name: "WheelTumbler"
        when: windowShown

        function test_the_wheel_turns_it_data() {
            return [
                {tag: "a notch towards the user shows the next", wrap: false, from: 3, deltas: [-120], index: 4},
                {tag: "a notch away shows the one before", wrap: false, from: 3, deltas: [120], index: 2},
                {tag: "two notches at once", wrap: false, from: 3, deltas: [-240], index: 5},
                {tag: "half notches add up", wrap: false, from: 3, deltas: [-60, -60], index: 4},
                {tag: "half a notch does nothing yet", wrap: false, from: 3, deltas: [-60], index: 3},
                {tag: "held at the first entry", wrap: false, from: 0, deltas: [120], index: 0},
                {tag: "held at the last entry", wrap: false, from: 9, deltas: [-120], index: 9},
                {tag: "around from the first", wrap: true, from: 0, deltas: [120], index: 9},
                {tag: "around from the last", wrap: true, from: 9, deltas: [-120], index: 0},
            ]
        }
        function test_the_wheel_turns_it(data) {
            const tumbler = createTemporaryObject(tumblerComponent, root, {wrap: data.wrap, currentIndex: data.from})
            tryVerify(() => !tumbler.moving && tumbler.currentIndex === data.from)
            waitForRendering(tumbler)
            for (const delta of data.deltas) {
                mouseWheel(tumbler, tumbler.width / 2, tumbler.height / 2, 0, delta)
                tryVerify(() => !tumbler.moving)
            }
            compare(tumbler.currentIndex, data.index)
        }

        function test_the_arrow_keys_turn_it() {
            const tumbler = createTemporaryObject(tumblerComponent, root, {wrap: false, currentIndex: 5})
            tumbler.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(tumbler.currentIndex, 6)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(tumbler.currentIndex, 4)
        }
    }
}
