#include "Termination.h"
#include "platform/data/Firebird.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace orven::ui {

namespace {

int g_fd = -1;

std::function<void()>& porzadkiProgramu()
{
    static std::function<void()> f;
    return f;
}

std::mutex g_czekajM;
std::vector<CzekajPrzedKoncem*>& czekajace()
{
    static std::vector<CzekajPrzedKoncem*> v;
    return v;
}

sigset_t sygnaly()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// A program started from here gets the signals as usual.
void odblokujWPotomku()
{
    const sigset_t set = sygnaly();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void utworzCzujnik()
{
    auto* n = new QSocketNotifier(g_fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(n, &QSocketNotifier::activated, n, [n] {
        signalfd_siginfo info {};
        if (::read(g_fd, &info, sizeof info) != ssize_t(sizeof info))
            return;
        n->setEnabled(false);
        zakonczPorzadnie(128 + int(info.ssi_signo));
    });
}

} // namespace

CzekajPrzedKoncem::CzekajPrzedKoncem(std::function<void()> poczekaj) : m_poczekaj(std::move(poczekaj))
{
    const std::lock_guard l(g_czekajM);
    czekajace().push_back(this);
}

CzekajPrzedKoncem::~CzekajPrzedKoncem()
{
    const std::lock_guard l(g_czekajM);
    auto& v = czekajace();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void zakonczPorzadnie(int kod)
{
    // A second signal while this runs ends the process at once.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTERM, &dfl, nullptr);
    ::sigaction(SIGINT, &dfl, nullptr);
    odblokujWPotomku();
    try {
        std::vector<CzekajPrzedKoncem*> prace;
        {
            const std::lock_guard l(g_czekajM);
            prace = czekajace();
        }
        for (CzekajPrzedKoncem* p : prace)
            p->m_poczekaj();
        Connection::rollbackAll();
        if (porzadkiProgramu())
            porzadkiProgramu()();
        Connection::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
    }
    std::fflush(nullptr);
    // Not exit(): a modal box's loop and the windows above it are still on the stack,
    // and everything that had to be given back has been.
    ::_exit(kod);
}

void zakonczNaSygnal(std::function<void()> porzadki)
{
    porzadkiProgramu() = std::move(porzadki);
    if (g_fd >= 0)
        return;
    // Blocked in this thread and in every thread started after it (the database engine's
    // too), and read from a descriptor in the event loop: the embedded engine's own
    // handler, which would shut the engine down under our feet, never sees them.
    const sigset_t set = sygnaly();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    g_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (g_fd < 0) {
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    pthread_atfork(nullptr, nullptr, odblokujWPotomku);
    qAddPreRoutine(utworzCzujnik); // at once when the application object exists already
}

} // namespace orven::ui
