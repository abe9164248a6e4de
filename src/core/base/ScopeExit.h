#pragma once

#include <utility>

// Runs its action when the scope ends, on every way out, an exception included. The one idiom
// for the steps that must happen whatever the outcome.
template <typename Action> class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() {
        if (armed_)
            action_();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // The scope ended well and the action is not wanted any more.
    void release() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};
