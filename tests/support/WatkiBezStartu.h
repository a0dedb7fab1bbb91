#pragma once
// While it lives no new thread can be started, as on a machine out of threads or memory:
// glibc's default stack of a new thread is made larger than any address space, so what
// starts one without attributes of its own (std::thread) meets std::system_error. The
// default is put back as it ends.
#include <pthread.h>
#include <cstddef>
#include <system_error>
#include <thread>

namespace orven::test {

class WatkiBezStartu {
public:
    WatkiBezStartu()
    {
        m_zapisane = pthread_getattr_default_np(&m_poprzednie) == 0;
        pthread_attr_t a;
        pthread_attr_init(&a);
        pthread_attr_setstacksize(&a, std::size_t(1) << 62);
        m_dziala = m_zapisane && pthread_setattr_default_np(&a) == 0 && !watekRusza();
        pthread_attr_destroy(&a);
    }
    ~WatkiBezStartu()
    {
        if (!m_zapisane)
            return;
        pthread_setattr_default_np(&m_poprzednie);
        pthread_attr_destroy(&m_poprzednie);
    }
    WatkiBezStartu(const WatkiBezStartu&) = delete;
    WatkiBezStartu& operator=(const WatkiBezStartu&) = delete;

    // Threads do fail to start here (not where a tool sizes their stacks itself).
    bool dziala() const { return m_dziala; }

private:
    static bool watekRusza()
    {
        try {
            std::thread([] {}).join();
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    pthread_attr_t m_poprzednie {};
    bool m_zapisane = false;
    bool m_dziala = false;
};

} // namespace orven::test
