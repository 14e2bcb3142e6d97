#pragma once

#include "common/FormRegistry.h"

#include <memory>

namespace common {

// A window that exists at most once. instance() creates it hidden on first
// use and runs its Form_Load; unload() runs its Form_Unload and destroys it,
// and does nothing when it is not loaded. A window declares
// `friend class common::SingleForm<Window>;` and a private constructor, and
// hides Form_Load or Form_Unload when it has work to do there. Its
// `static constexpr UnloadRank kUnloadRank` places it in the final unloading.
template <typename Window> class SingleForm
{
public:
    static Window &instance()
    {
        std::unique_ptr<Window> &s = slot();
        if (!s) {
            s.reset(new Window);
            FormRegistry::enter(Window::kUnloadRank, &SingleForm::unload, asWidget(s.get()));
            s->Form_Load();
        }
        return *s;
    }

    static Window *loaded() { return slot().get(); }

    static void unload()
    {
        std::unique_ptr<Window> &s = slot();
        // Form_Unload may let pending events run (saving a window's place
        // does), and one of them may unload this window again: the outer
        // unload finishes the job, the nested one must not free the window
        // under it.
        if (!s || unloading())
            return;
        unloading() = true;
        s->Form_Unload();
        s.reset();
        unloading() = false;
        FormRegistry::leave(Window::kUnloadRank);
    }

    void Form_Load() {}
    void Form_Unload() {}

private:
    // Windows join the registry's list of loaded windows; other forms (tests'
    // probes) only its unloading.
    static QWidget *asWidget(QWidget *window) { return window; }
    static QWidget *asWidget(const void *) { return nullptr; }

    static bool &unloading()
    {
        static bool busy = false;
        return busy;
    }

    static std::unique_ptr<Window> &slot()
    {
        static std::unique_ptr<Window> window;
        return window;
    }
};

} // namespace common
