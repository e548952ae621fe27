/*
 * Builds a private network namespace and moves the calling thread in and out of it. Creation keeps
 * one descriptor for the namespace the thread came from and one for the new namespace; entering
 * and leaving are setns calls on these two. Creation must come first, since both moves fail while
 * the descriptors are -1.
 */
#include "tests/lanserver/testnetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Host byte order, so adding n gives the last octet: n = 3 is 198.18.77.3.
constexpr quint32 kBase = (198u << 24) | (18u << 16) | (77u << 8);

// Reads errno, so call it before any cleanup that could overwrite it.
QString why(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool setAddress(int s, const char *name, unsigned long request, quint32 value)
{
    ifreq ifr {};
    std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
    auto *in = reinterpret_cast<sockaddr_in *>(&ifr.ifr_addr);
    in->sin_family = AF_INET;
    in->sin_addr.s_addr = htonl(value);
    return ::ioctl(s, request, &ifr) == 0;
}
} // namespace

TestNetwork::~TestNetwork()
{
    if (m_home >= 0) {
        ::setns(m_home, CLONE_NEWNET);
        ::close(m_home);
    }
    if (m_namespace >= 0)
        ::close(m_namespace);
}

QHostAddress TestNetwork::address(int n)
{
    return QHostAddress(kBase + quint32(n));
}

bool TestNetwork::create(int count, QString *error)
{
    m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_home < 0) {
        *error = why("/proc/thread-self/ns/net");
        return false;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        *error = why("unshare(CLONE_NEWNET)");
        ::close(m_home);
        // Keeps the destructor from closing this descriptor a second time.
        m_home = -1;
        return false;
    }
    m_namespace = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    bool ok = m_namespace >= 0;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq lo {};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    ok = ok && s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &lo) == 0;
    // A new namespace starts with its loopback device down.
    lo.ifr_flags |= IFF_UP | IFF_RUNNING;
    ok = ok && ::ioctl(s, SIOCSIFFLAGS, &lo) == 0;
    for (int n = 1; ok && n <= count; ++n) {
        // One alias label per address, as in "lo:3"; reusing a label would replace its address.
        const QByteArray label = QByteArray("lo:") + QByteArray::number(n);
        ok = setAddress(s, label.constData(), SIOCSIFADDR, kBase + quint32(n))
             && setAddress(s, label.constData(), SIOCSIFNETMASK, 0xffffffffu);
    }
    if (!ok)
        *error = why("the test network's addresses");
    if (s >= 0)
        ::close(s);
    // Runs after a failed setup too, so the caller isn't left inside.
    if (::setns(m_home, CLONE_NEWNET) != 0) {
        *error = why("setns back");
        return false;
    }
    return ok;
}

bool TestNetwork::enter()
{
    return m_namespace >= 0 && ::setns(m_namespace, CLONE_NEWNET) == 0;
}

bool TestNetwork::leave()
{
    return m_home >= 0 && ::setns(m_home, CLONE_NEWNET) == 0;
}

InsideTestNetwork::InsideTestNetwork(TestNetwork &network)
    : m_network(network)
    , m_entered(network.enter())
{
}

InsideTestNetwork::~InsideTestNetwork()
{
    // Leaving goes straight to the home namespace, so a nested object's end also ends the outer
    // one's stay.
    if (m_entered)
        m_network.leave();
}
