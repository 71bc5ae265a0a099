#pragma once
// Forms: each window class has one instance, loaded on first touch (its
// Form_Load runs then) and unloaded on request or by its close box (its
// controls are destroyed; the next touch loads a fresh one). Window-level
// variables that must outlive an unload live in a state object (state<S>()).
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace platform {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    virtual void Form_Load() {}
    // Set `cancel` to non-zero to refuse the unload.
    virtual void Form_Unload(int &cancel) { Q_UNUSED(cancel); }
    virtual void Form_Terminate() {}

    bool isLoaded() const;

protected:
    void closeEvent(QCloseEvent *event) override;
};

namespace forms {
namespace detail {
Form *lookup(std::type_index t);
void remember(std::type_index t, Form *f);
} // namespace detail

// The loaded instance, loading it first when needed; `args` go to the
// constructor of a fresh instance and are not used when one is loaded.
template <class F, class... A> F *get(A &&...args)
{
    if (auto *f = detail::lookup(typeid(F)))
        return static_cast<F *>(f);
    auto *f = new F(std::forward<A>(args)...);
    detail::remember(typeid(F), f);
    f->Form_Load();
    return f;
}

// The loaded instance, or nullptr: touches nothing.
template <class F> F *find() { return static_cast<F *>(detail::lookup(typeid(F))); }

// Runs Form_Unload and destroys the window; unloading a form that is not
// loaded does nothing. Returns false when the form refused.
bool unload(Form *f);
template <class F> bool unload()
{
    auto *f = find<F>();
    return f ? unload(f) : true;
}

int loadedCount();
void unloadAll();
// Called once the last form is unloaded (the program ends then).
void setOnAllUnloaded(std::function<void()> fn);
} // namespace forms

// Window-level variables that survive their window's unload.
namespace detail {
std::shared_ptr<void> &stateSlot(std::type_index t);
}
template <class S> S &state()
{
    auto &slot = detail::stateSlot(typeid(S));
    if (!slot)
        slot = std::make_shared<S>();
    return *static_cast<S *>(slot.get());
}
// What form F keeps across its own unload (its type F::Kept), owned by
// the form's registry entry: made on first use, kept until resetStates().
template <class F> typename F::Kept &kept()
{
    auto &slot = detail::stateSlot(typeid(F));
    if (!slot)
        slot = std::make_shared<typename F::Kept>();
    return *static_cast<typename F::Kept *>(slot.get());
}
// Tests start every case from fresh variables.
void resetStates();

} // namespace platform
