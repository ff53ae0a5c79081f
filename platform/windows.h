#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// Each window exists at most once, known by its type. Touching one that does
// not exist creates it hidden, running its load step first; closing destroys
// it, and the next touch builds it afresh.
namespace windows {
namespace detail {

// Every window type's slot, in the order the types were first touched.
void enrol(QPointer<QWidget> *slot);

template <class W>
QPointer<QWidget> &slot()
{
    static QPointer<QWidget> window;
    [[maybe_unused]] static const bool enrolled = (enrol(&window), true);
    return window;
}

template <class W>
std::function<W *()> &maker()
{
    static std::function<W *()> make;
    return make;
}

template <class W>
const QObject *&makerOwner()
{
    static const QObject *owner = nullptr;
    return owner;
}

} // namespace detail

// How a window type is made from now on: its owner builds it and connects its
// signals there, whoever touches it first. When the owner goes, so does the
// way it made them (it would build windows wired to an object that is gone):
// a plain new W again, unless another owner has taken its place meanwhile.
template <class W>
void makeWith(QObject *owner, std::function<W *()> make)
{
    detail::maker<W>() = std::move(make);
    detail::makerOwner<W>() = owner;
    QObject::connect(owner, &QObject::destroyed, owner, [owner] {
        if (detail::makerOwner<W>() != owner)
            return;
        detail::maker<W>() = nullptr;
        detail::makerOwner<W>() = nullptr;
    });
}

// The window, made (hidden, its load step run) if it does not exist.
template <class W>
W *get()
{
    QPointer<QWidget> &window = detail::slot<W>();
    if (!window) {
        W *made = detail::maker<W>() ? detail::maker<W>()() : new W;
        window = made;
        made->onLoad();
    }
    return static_cast<W *>(window.data());
}

// The window if it exists now, without making it.
template <class W>
W *existing()
{
    return static_cast<W *>(detail::slot<W>().data());
}

// A closing window leaves the registry at once.
void release(QWidget *w);

// Every window type the program can make, each known by the line
// KIBORA_KNOWN_WINDOW(W) in its own source: what checks every window (the
// layout tests) takes its list from here.
struct Kind {
    const char *name;
    QWidget *(*get)(); // the window, made if it does not exist
};
const std::vector<Kind> &kinds();

namespace detail {
bool addKind(const char *name, QWidget *(*get)());
template <class W>
QWidget *getAsWidget()
{
    return get<W>();
}
} // namespace detail

// Ends the program: every window but the closing one is discarded without its unload step.
void endProgram(QWidget *closing);
bool ending();

// Discards every window without unload steps and clears the end flag (tests).
void reset();

} // namespace windows

#define KIBORA_KNOWN_WINDOW(W)                                                                                         \
    [[maybe_unused]] static const bool kiboraKnownWindow##W =                                                          \
        ::windows::detail::addKind(#W, &::windows::detail::getAsWidget<W>)
