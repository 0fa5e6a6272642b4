/*
 * A WindowSystem that notes the calls made to it and answers from fields that a test sets
 * beforehand. The button it hands out writes into the same object's progress list, so the system
 * has to outlive its buttons. Window handles are not recorded: calls for different windows end up
 * in the same lists.
 */
#pragma once

#include "runner/win32/window_system.h"

#include <deque>
#include <utility>
#include <vector>

namespace veyra::runner::test {

// The calls that Wine does not show, recorded; each answer is set by the test.
class RecordingWindowSystem final : public WindowSystem {
public:
    struct Accent {
        int state;
        std::uint32_t colour;
        bool operator==(const Accent&) const = default;
    };
    struct Progress {
        TaskbarButton::State state;
        std::uint64_t done; // 0 with a state alone
        bool operator==(const Progress&) const = default;
    };

    std::vector<std::pair<DwmAttribute, DWORD>> attributes;
    std::vector<int> frameMargins;
    std::vector<Accent> accents;
    std::vector<Progress> progress;
    int taskbarCreations = 0;

    // Returned for the systemBackdrop attribute alone; the other attributes succeed whatever this
    // holds.
    HRESULT micaAnswer = S_OK;
    // Used up from the front: with {0, 1} the first call returns 0 and the second 1, and from then
    // on the empty queue gives 1.
    std::deque<int> accentAnswers; // empty: every accent call succeeds
    // Counts down: with 2, the first two calls return null and the third gives a button, while
    // taskbarCreations reads 3.
    int failingTaskbarCreations = 0;
    std::optional<DWORD> lightTheme;

    HRESULT setDwmAttribute(HWND, DwmAttribute attribute, DWORD value) override
    {
        attributes.emplace_back(attribute, value);
        return attribute == DwmAttribute::systemBackdrop ? micaAnswer : S_OK;
    }
    void extendFrameIntoClientArea(HWND, int margin) override { frameMargins.push_back(margin); }
    int setAccentPolicy(HWND, int state, std::uint32_t colour) override
    {
        accents.push_back({state, colour});
        if (accentAnswers.empty())
            return 1;
        const int answer = accentAnswers.front();
        accentAnswers.pop_front();
        return answer;
    }
    std::unique_ptr<TaskbarButton> createTaskbarButton() override
    {
        ++taskbarCreations;
        if (failingTaskbarCreations > 0) {
            --failingTaskbarCreations;
            return nullptr;
        }
        return std::make_unique<Button>(*this);
    }
    std::optional<DWORD> appsUseLightTheme() override { return lightTheme; }

    // Empties the recorded lists between two steps of a test. The answers and taskbarCreations
    // keep their values.
    void clear()
    {
        attributes.clear();
        frameMargins.clear();
        accents.clear();
        progress.clear();
    }

private:
    class Button final : public TaskbarButton {
    public:
        explicit Button(RecordingWindowSystem& system) : _system(system) {}
        void setState(HWND, State state) override { _system.progress.push_back({state, 0}); }
        // Completes the latest entry instead of adding one, so setState has to come first: a state
        // followed by 40 of 100 is a single entry with done 40. A value with another total leaves
        // done at 0.
        void setValue(HWND, std::uint64_t done, std::uint64_t total) override
        {
            if (total == 100)
                _system.progress.back().done = done;
        }

    private:
        RecordingWindowSystem& _system;
    };
};

} // namespace veyra::runner::test
