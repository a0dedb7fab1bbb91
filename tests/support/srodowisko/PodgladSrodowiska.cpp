// Preloaded into a program under test (LD_PRELOAD): every write to the process environment
// made while the process has more than one thread is written as a line to the file named by
// ORVEN_PODGLAD_SRODOWISKA ("setenv FIREBIRD after 1 thread(s)"). glibc's setenv beside
// another thread's getenv is undefined behaviour; the programs write the environment only
// before their first thread. Threads are counted in /proc/self/task, so those started by
// libraries (Qt, fontconfig, the engine) count as well as our own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int watki()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        ::closedir(d);
    }
    return n;
}

void zglos(const char* funkcja, const char* nazwa)
{
    const int n = watki();
    if (n <= 1)
        return;
    const char* plik = ::getenv("ORVEN_PODGLAD_SRODOWISKA");
    if (!plik || !*plik)
        return;
    char linia[512];
    const int dl = std::snprintf(linia, sizeof linia, "%s %.*s after %d thread(s)\n", funkcja,
                                 int(nazwa ? std::strcspn(nazwa, "=") : 0), nazwa ? nazwa : "", n - 1);
    const int fd = ::open(plik, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (dl > 0)
        (void)!::write(fd, linia, size_t(dl) < sizeof linia ? size_t(dl) : sizeof linia - 1);
    ::close(fd);
}

template <typename F> F prawdziwa(const char* nazwa) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nazwa)); }

} // namespace

extern "C" {

int setenv(const char* nazwa, const char* wartosc, int nadpisz) noexcept
{
    zglos("setenv", nazwa);
    static auto f = prawdziwa<int (*)(const char*, const char*, int)>("setenv");
    return f(nazwa, wartosc, nadpisz);
}

int unsetenv(const char* nazwa) noexcept
{
    zglos("unsetenv", nazwa);
    static auto f = prawdziwa<int (*)(const char*)>("unsetenv");
    return f(nazwa);
}

int putenv(char* napis) noexcept
{
    zglos("putenv", napis);
    static auto f = prawdziwa<int (*)(char*)>("putenv");
    return f(napis);
}

int clearenv() noexcept
{
    zglos("clearenv", nullptr);
    static auto f = prawdziwa<int (*)()>("clearenv");
    return f();
}
}
