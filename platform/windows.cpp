#include "platform/windows.h"

#include <QCoreApplication>

#include <vector>

namespace windows {
namespace {

bool g_ending = false;

std::vector<QPointer<QWidget> *> &slots()
{
    static std::vector<QPointer<QWidget> *> all;
    return all;
}

// Latest types first: the panel and the dialogs, made after their owners,
// go before them (a deleted owner takes its children, and their slots clear).
void discardAllBut(const QWidget *kept)
{
    for (auto it = slots().rbegin(); it != slots().rend(); ++it) {
        QPointer<QWidget> &window = **it;
        if (window && window != kept) {
            delete window.data();
            window = nullptr;
        }
    }
}

} // namespace

namespace detail {
void enrol(QPointer<QWidget> *slot)
{
    slots().push_back(slot);
}

static std::vector<Kind> &allKinds()
{
    static std::vector<Kind> all;
    return all;
}

bool addKind(const char *name, QWidget *(*get)())
{
    allKinds().push_back({name, get});
    return true;
}
} // namespace detail

const std::vector<Kind> &kinds()
{
    return detail::allKinds();
}

void release(QWidget *w)
{
    for (QPointer<QWidget> *slot : slots())
        if (*slot == w)
            *slot = nullptr;
}

bool ending()
{
    return g_ending;
}

void endProgram(QWidget *closing)
{
    g_ending = true;
    discardAllBut(closing);
    QCoreApplication::exit(0);
}

void reset()
{
    g_ending = true;
    discardAllBut(nullptr);
    g_ending = false;
}

} // namespace windows
