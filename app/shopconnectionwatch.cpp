#include "app/shopconnectionwatch.h"

#include "app/shopconnection.h"
#include "app/shopserverping.h"
#include "app/transaction.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QThread>

namespace {
ShopConnectionWatch *g_watch = nullptr;
}

ShopConnectionWatch *ShopConnectionWatch::instance()
{
    if (!g_watch && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        g_watch = new ShopConnectionWatch(QCoreApplication::instance());
    return g_watch;
}

ShopConnectionWatch::ShopConnectionWatch(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &ShopConnectionWatch::check);
    m_probeTimeout.setSingleShot(true);
    connect(&m_probeTimeout, &QTimer::timeout, this, [this] { probeDone(false); });
    connect(this, &QObject::destroyed, [] { g_watch = nullptr; });
}

ShopConnectionWatch::~ShopConnectionWatch()
{
    // No answer of the ping comes after this.
    ShopServerPing::stop();
}

void ShopConnectionWatch::start()
{
    ShopConnectionWatch *w = instance();
    if (!w || QThread::currentThread() != w->thread())
        return;
    if (!w->m_timer.isActive()) {
        w->m_timer.start();
        QCoreApplication::instance()->installEventFilter(w);
    }
    // The ping's thread tells the screen's thread; what it tells after the
    // watch is gone is dropped with it.
    ShopServerPing::start(shopDb(), [w](bool answers) {
        QMetaObject::invokeMethod(w, [w, answers] { w->serverAnswered(answers); }, Qt::QueuedConnection);
    });
}

void ShopConnectionWatch::serverAnswered(bool answers)
{
    if (!answers) {
        setReachable(false);
        return;
    }
    // Back: the link is opened again here, between units of work, so that
    // the next statement of any screen finds it open.
    QSqlDatabase db = shopDb();
    if (Transaction::active() || m_probe || !db.isValid() || db.databaseName().isEmpty())
        return;
    if (shopLinkState(db) != ShopLink::Up && !reopenShopDb(db))
        return;
    forgetFailedShopTry();
    m_pauseMs = 0;
    setReachable(true);
}

bool ShopConnectionWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    if (Transaction::active() || m_probe)
        return false;
    QSqlDatabase db = shopDb();
    if (!db.isValid() || db.databaseName().isEmpty())
        return false;
    const ShopLink link = shopLinkState(db);
    if (link == ShopLink::Up || (link == ShopLink::Down && reachable()))
        return false;
    // Bounded, and after a failed try left to the timer for a while.
    ensureShopDb(db);
    return false;
}

bool ShopConnectionWatch::reachable()
{
    return !g_watch || g_watch->m_reachable;
}

void ShopConnectionWatch::setReachable(bool reachable)
{
    // The screens' connection is the one of the application's thread.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    ShopConnectionWatch *w = instance();
    if (!w || w->m_reachable == reachable)
        return;
    w->m_reachable = reachable;
    if (reachable) {
        w->m_pauseMs = 0;
        qWarning() << "ShopConnectionWatch: o banco de dados responde de novo";
    } else {
        qWarning() << "ShopConnectionWatch: o banco de dados não responde";
    }
    emit w->reachableChanged(reachable);
}

void ShopConnectionWatch::check()
{
    // Inside a unit of work the link is the unit's business: it fails, rolls
    // back, and the next unit finds the link as it is.
    if (Transaction::active() || m_probe)
        return;
    const QSqlDatabase db = shopDb();
    if (!db.isValid() || db.databaseName().isEmpty())
        return;
    const ShopLink link = shopLinkState(db);
    if (link == ShopLink::Up) {
        // The socket looks alive also on a frozen server: the ping says.
        setReachable(ShopServerPing::answers());
        return;
    }
    if (link == ShopLink::Down && reachable())
        return; // closed on purpose (a test, the end of the program), not lost
    setReachable(false);
    if (m_sinceProbe.isValid() && m_sinceProbe.elapsed() < m_pauseMs)
        return;
    probe();
}

void ShopConnectionWatch::probe()
{
    const QSqlDatabase db = shopDb();
    m_greeting.clear();
    m_sinceProbe.start();
    const QString host = db.hostName();
    if (host.isEmpty() || host == QLatin1String("localhost")) {
        QString path;
        for (const QString &part : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (part.trimmed().startsWith(QLatin1String("UNIX_SOCKET=")))
                path = part.trimmed().mid(12);
        auto *s = new QLocalSocket(this);
        m_probe = s;
        connect(s, &QLocalSocket::readyRead, this, &ShopConnectionWatch::onProbeData);
        connect(s, &QLocalSocket::errorOccurred, this, [this] { probeDone(false); });
        s->connectToServer(path.isEmpty() ? QStringLiteral("/run/mysqld/mysqld.sock") : path);
    } else {
        auto *s = new QTcpSocket(this);
        m_probe = s;
        connect(s, &QTcpSocket::readyRead, this, &ShopConnectionWatch::onProbeData);
        connect(s, &QTcpSocket::errorOccurred, this, [this] { probeDone(false); });
        s->connectToHost(host, quint16(db.port() > 0 ? db.port() : 3306));
    }
    m_probeTimeout.start(kProbeTimeoutMs);
}

void ShopConnectionWatch::onProbeData()
{
    if (!m_probe)
        return;
    m_greeting += m_probe->readAll();
    if (m_greeting.size() >= 5)
        probeDone(m_greeting.at(3) == 0 && (quint8(m_greeting.at(4)) == 10 || quint8(m_greeting.at(4)) == 0xFF));
}

void ShopConnectionWatch::probeDone(bool answered)
{
    m_probeTimeout.stop();
    if (QIODevice *p = m_probe) {
        m_probe = nullptr;
        p->disconnect(this);
        if (auto *t = qobject_cast<QTcpSocket *>(p))
            t->abort();
        else if (auto *l = qobject_cast<QLocalSocket *>(p))
            l->abort();
        p->deleteLater();
    }
    const auto grow = [this](int last) {
        m_pauseMs = m_pauseMs == 0 ? kFirstPauseMs : qMin(m_pauseMs * 2, last);
    };
    if (!answered) {
        grow(kLastPauseMs);
        return;
    }
    // The server answers: the link is opened again here, between units of
    // work, so that the next statement of any screen finds it open.
    QSqlDatabase db = shopDb();
    if (Transaction::active() || !db.isValid())
        return;
    if (reopenShopDb(db)) {
        forgetFailedShopTry();
        setReachable(true);
    } else {
        // It answers but refuses us (too many connections, a changed
        // password): asked again after a long pause, so that the server does
        // not count us as a host to block.
        grow(kRetryPauseSecs * 1000);
    }
}
