#pragma once
// Forms: each window class has one instance, loaded on first touch (its
// Form_Load runs then) and unloaded on request or by its close box (its
// controls are destroyed; the next touch loads a fresh one). A window that
// is unloaded reports closed(), whatever closed it; the window that opened
// it decides what to show then. What a window keeps across its unload lives
// in its kept state (its type F::Kept), owned by the form's entry here and
// handed to each window the entry makes, as its constructor's first argument.
#include <QWidget>

#include <functional>
#include <tuple>
#include <type_traits>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace platform {

class Form;
namespace forms {
bool unload(Form *f);
}

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    virtual void Form_Load() {}
    // Set `cancel` to non-zero to refuse the unload.
    virtual void Form_Unload(int &cancel) { Q_UNUSED(cancel); }
    virtual void Form_Terminate() {}

    bool isLoaded() const;
    // Its unload is under way: it is going, whatever its own unload still
    // closes on its way out.
    bool isUnloading() const { return m_unloading; }

signals:
    // Unloaded, by whatever means: emitted once its Form_Unload has agreed.
    void closed();

protected:
    // A disabled window refuses its close box (and the window manager's
    // close key): it waits for a dialog, which it brings to the front.
    void closeEvent(QCloseEvent *event) override;

private:
    friend bool forms::unload(Form *f);
    bool m_unloading = false;
};

// `window` waits disabled while `dialog` is shown: it takes no input and
// refuses to close, the window manager keeps the dialog in front of it
// (the dialog is its transient), and the dialog takes the keyboard as it
// shows. Whoever closes the dialog enables the window again.
void waitFor(QWidget *window, QWidget *dialog);

namespace detail {
std::shared_ptr<void> &keptSlot(std::type_index form);
}
// What form F keeps across its own unload (its type F::Kept), owned by
// the form's registry entry: made on first use, kept until resetStates().
// A window that takes it in its constructor is handed it by the registry and
// reaches it no other way; kept<F>() serves the windows that do not take it
// in their constructor.
template <class F> typename F::Kept &kept()
{
    auto &slot = detail::keptSlot(typeid(F));
    if (!slot)
        slot = std::make_shared<typename F::Kept>();
    return *static_cast<typename F::Kept *>(slot.get());
}

namespace forms {
// What a form's instance is known by: its class, and for a class whose
// windows the user meets as different windows (the folder pickers), which
// of them. Such a class declares its kinds as `Variant` and takes one as
// its constructor's first argument.
struct Key {
    std::type_index form;
    int variant = 0;
    bool operator<(const Key &o) const { return std::pair(form, variant) < std::pair(o.form, o.variant); }
};

namespace detail {
Form *lookup(const Key &key);
void remember(const Key &key, Form *f);

template <class F> constexpr bool hasVariants = requires { typename F::Variant; };

template <class F, class... A> Key keyOf([[maybe_unused]] const A &...args)
{
    if constexpr (hasVariants<F>)
        return Key{typeid(F), int(std::get<0>(std::tie(args...)))};
    else
        return Key{typeid(F)};
}

template <class F, class... A>
concept TakesKept = requires { typename F::Kept; } && std::is_constructible_v<F, typename F::Kept &, A...>;

// A fresh window made from `args`, handed its kept state first when it
// takes it.
template <class F, class... A> F *make(A &&...args)
{
    if constexpr (TakesKept<F, A...>)
        return new F(kept<F>(), std::forward<A>(args)...);
    else
        return new F(std::forward<A>(args)...);
}

template <class F> F *load(const Key &key, F *f)
{
    remember(key, f);
    f->Form_Load();
    return f;
}
} // namespace detail

// The loaded instance, loading a fresh one first when needed.
template <class F> F *get()
{
    if (auto *f = detail::lookup(Key{typeid(F)}))
        return static_cast<F *>(f);
    return detail::load(Key{typeid(F)}, detail::make<F>());
}

// The loaded instance handed `args`, or a fresh one made from them (its
// load then sees them). Nothing is passed and dropped: a window already
// loaded takes them through its reopen(args...), which every form opened
// with arguments has.
template <class F, class... A> F *getOrMake(A &&...args)
{
    const Key key = detail::keyOf<F>(args...);
    if (auto *f = static_cast<F *>(detail::lookup(key))) {
        if constexpr (sizeof...(A) > 0)
            f->reopen(std::forward<A>(args)...);
        return f;
    }
    return detail::load(key, detail::make<F>(std::forward<A>(args)...));
}

// The loaded instance, or nullptr: touches nothing. A class with variants
// names the one it means.
template <class F> F *find() { return static_cast<F *>(detail::lookup(Key{typeid(F)})); }
template <class F> F *find(typename F::Variant variant)
{
    return static_cast<F *>(detail::lookup(Key{typeid(F), int(variant)}));
}

// Runs Form_Unload and destroys the window; unloading a form that is not
// loaded does nothing. Returns false when the form refused.
bool unload(Form *f);
template <class F, class... V> bool unload(V... variant)
{
    auto *f = find<F>(variant...);
    return f ? unload(f) : true;
}

int loadedCount();
void unloadAll();
// Called once the last form is unloaded (the program ends then).
void setOnAllUnloaded(std::function<void()> fn);
} // namespace forms

// Tests start every case from fresh kept states.
void resetStates();

} // namespace platform
