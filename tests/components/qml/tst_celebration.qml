import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest

// A completion shows an effect over the window for its lifetime; effects of quick completions overlap.
Item {
    id: root
    width: 800
    height: 600

    TransientLayer { id: hostLayer }
    Rectangle { id: row; width: 200; height: 40 }

    TestCase {
        name: "Celebration"
        when: windowShown

        function effects() { return findChild(hostLayer, "celebrationEffects").count; }

        function test_effects_of_quick_completions_overlap() {
            Celebration.complete(row);
            compare(effects(), 1);
            TestTimers.advance(500);
            Celebration.complete(row);
            compare(effects(), 2);
            waitForRendering(hostLayer);
            TestTimers.advance(1400);
            compare(effects(), 1);
            TestTimers.advance(500);
            compare(effects(), 0);
        }

        function test_no_effect_without_an_item() {
            Celebration.complete(null);
            compare(effects(), 0);
        }

        function test_an_effect_paints_over_the_page() {
            waitForRendering(root);
            const before = grabImage(root);
            Celebration.complete(row);
            const effect = findChild(hostLayer, "celebrationEffects").itemAt(0);
            // Well within the effect's time, while its particles are out and not yet faded.
            tryVerify(() => effect.progress > 0.1);
            verify(effect.progress < 0.8, "the effect ran past its middle unseen");
            waitForRendering(root);
            verify(!grabImage(root).equals(before), "the effect drew nothing");
            TestTimers.advance(2000);
        }

        function test_an_effect_draws_over_the_window() {
            Celebration.complete(row);
            const effect = findChild(hostLayer, "celebrationEffects").itemAt(0);
            compare(effect.width, root.width);
            compare(effect.height, root.height);
            verify(!effect.enabled);  // taps go through to the page
            TestTimers.advance(2000);
        }
    }
}
