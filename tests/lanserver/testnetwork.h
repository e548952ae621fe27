// A network of the test's own: a network namespace with addresses of its own
// on its loopback device (198.18.77.1, .2 ...), so that the server and its
// clients have distinct addresses that are not loopback, without touching
// the machine's network. The namespace is entered by the calling thread
// only, for the moment a socket is made: a socket bound or listening while
// inside belongs to the namespace for good, while threads, database links
// and everything else stay on the machine's network.
#pragma once

#include <QHostAddress>
#include <QString>

class TestNetwork
{
public:
    TestNetwork() = default;
    ~TestNetwork();
    TestNetwork(const TestNetwork &) = delete;
    TestNetwork &operator=(const TestNetwork &) = delete;

    // Makes the namespace with count addresses; false with the reason when
    // the machine does not let this program make one.
    bool create(int count, QString *error);
    bool enter();
    bool leave();
    // 198.18.77.n, n from 1 to count.
    static QHostAddress address(int n);

private:
    int m_home = -1;
    int m_namespace = -1;
};

// Inside the test's network for the life of the object.
class InsideTestNetwork
{
public:
    explicit InsideTestNetwork(TestNetwork &network);
    ~InsideTestNetwork();
    bool entered() const { return m_entered; }

private:
    TestNetwork &m_network;
    bool m_entered = false;
};
