#pragma once
// Forms: each window class has one instance, loaded on first touch (its
// Form_Load runs then) and unloaded on request or by its close box (its
// controls are destroyed; the next touch loads a fresh one). What a window
// keeps across its unload lives in its kept state (kept<F>()).
#include <QWidget>

#include <functional>
#include <initializer_list>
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

template <class F> F *load(F *f)
{
    remember(typeid(F), f);
    f->Form_Load();
    return f;
}
} // namespace detail

// The loaded instance, loading a fresh one first when needed.
template <class F> F *get()
{
    if (auto *f = detail::lookup(typeid(F)))
        return static_cast<F *>(f);
    return detail::load(new F);
}

// The loaded instance, or a fresh one made from `args`. The arguments serve
// only the making: a window already loaded keeps what it was made with, and
// whoever must give it something new does so through its own methods.
template <class F, class... A> F *getOrMake(A &&...args)
{
    if (auto *f = detail::lookup(typeid(F)))
        return static_cast<F *>(f);
    return detail::load(new F(std::forward<A>(args)...));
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

// Gives each control its designer name as its objectName, from the one
// table of a window's controls, so tests find them by that name.
void nameControls(std::initializer_list<std::pair<QObject *, const char *>> table);

namespace detail {
std::shared_ptr<void> &keptSlot(std::type_index form);
}
// What form F keeps across its own unload (its type F::Kept), owned by
// the form's registry entry: made on first use, kept until resetStates().
template <class F> typename F::Kept &kept()
{
    auto &slot = detail::keptSlot(typeid(F));
    if (!slot)
        slot = std::make_shared<typename F::Kept>();
    return *static_cast<typename F::Kept *>(slot.get());
}
// Tests start every case from fresh kept states.
void resetStates();

} // namespace platform
