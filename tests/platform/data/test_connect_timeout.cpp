// A server that takes the connection and never answers: the connect timeout ends the
// attempt with a clear message instead of the engine's three minutes.
#include "platform/data/Firebird.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orven;

namespace {

// Listens on 127.0.0.1; the kernel completes the handshake, nobody ever reads or writes.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_fd, 16) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(ConnectTimeout, SilentServerEndsInAClearMessage)
{
    SilentListener server;
    ASSERT_GT(server.port(), 0);
    struct Case {
        int timeout;
        qint64 atMostMs;
    };
    const Case cases[] = {{1, 4000}, {2, 5000}};
    for (const Case& c : cases) {
        ConnectionParams p;
        p.server = QStringLiteral("127.0.0.1/%1").arg(server.port());
        p.protocol = QStringLiteral("TCPIP");
        p.database = QStringLiteral("/nigdzie/ORVEN.FDB");
        p.userName = QStringLiteral("SYSDBA");
        p.password = QStringLiteral("x");
        p.connectTimeoutSeconds = c.timeout;
        Connection conn;
        QElapsedTimer t;
        t.start();
        try {
            conn.open(p);
            FAIL() << "connected to a server that never answers";
        } catch (const DbError& e) {
            const qint64 ms = t.elapsed();
            EXPECT_GE(ms, c.timeout * 1000 - 300) << "ended before the timeout: " << e.text().toStdString();
            EXPECT_LE(ms, c.atMostMs);
            EXPECT_TRUE(
                e.text().startsWith(QStringLiteral("Serwer bazy danych 127.0.0.1/%1 nie odpowiedział w ciągu %2 s.")
                                        .arg(server.port())
                                        .arg(c.timeout)))
                << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(p.password));
            // Our sentence and the engine's words it quotes, each apart for a box and its detail.
            EXPECT_TRUE(e.ownText().startsWith(QStringLiteral("Serwer bazy danych"))) << e.ownText().toStdString();
            EXPECT_FALSE(e.engineWords().isEmpty());
            EXPECT_FALSE(e.ownText().contains(e.engineWords()));
            EXPECT_EQ(e.text(), e.ownText() + QStringLiteral("\n\n") + e.engineWords());
        }
        EXPECT_FALSE(conn.isOpen());
    }
}

TEST(ConnectTimeout, RefusedConnectionIsNotCalledATimeout)
{
    // A port nobody listens on answers at once; that is not a silent server.
    int port = 0;
    {
        SilentListener gone;
        port = gone.port();
    }
    ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1/%1").arg(port);
    p.protocol = QStringLiteral("TCPIP");
    p.database = QStringLiteral("/nigdzie/ORVEN.FDB");
    p.connectTimeoutSeconds = 3;
    Connection conn;
    QElapsedTimer t;
    t.start();
    try {
        conn.open(p);
        FAIL() << "connected to a closed port";
    } catch (const DbError& e) {
        EXPECT_LT(t.elapsed(), 2500);
        EXPECT_FALSE(e.text().contains(QStringLiteral("nie odpowiedział"))) << e.text().toStdString();
        // The engine's own words as they came: nothing of them is ours.
        EXPECT_EQ(e.engineWords(), e.text());
        EXPECT_TRUE(e.ownText().isEmpty());
    }
}

} // namespace
