#include "printing/printqueue.h"

#include "app/globals.h"
#include "app/queryutility.h"
#include "printing/printwakeup.h"

#include <QDebug>
#include <QSqlQueryModel>

bool Utility::ImprimePedido(Login *conn, int pedido, QString prt, int relatorio, int mesa, qint64 comanda)
{
    QSqlQueryModel printer;
    // The whole string: its host part picks between printers of one name.
    bool lido = true;
    const int id = QueryUtility::LeImpressora(conn, prt, &printer, &lido);
    if (!lido) {
        qWarning() << "ImprimePedido: printer not read" << prt << pedido << relatorio;
        return false;
    }
    if (id == 0)
        return true;
    // The table keeps seconds since the epoch in 32 bits.
    if (!QueryUtility::GravaFilaImpressao(conn, id, pedido, QString(), relatorio, mesa, int(comanda))) {
        qWarning() << "ImprimePedido: job not queued" << pedido << relatorio;
        return false;
    }
    return true;
}

QString Utility::textoImpressaoNaoNaFila(const QString &what)
{
    return QStringLiteral("Erro na gravação de dados: %1 não foi para a fila de impressão e não vai sair na "
                          "impressora. Imprima de novo quando a conexão com o banco de dados voltar.")
        .arg(what);
}

QString Utility::textoImpressoraNaoLida(const QString &what)
{
    return QStringLiteral("Não foi possível ler a impressora: %1 não foi para a fila de impressão e não vai sair na "
                          "impressora. Imprima de novo quando a conexão com o banco de dados voltar.")
        .arg(what);
}

bool Utility::spoolerPedido(QString prt)
{
    if (modoSpooler != 3)
        return false;
    const std::optional<int> lida = QueryUtility::LeImpressoraV2(prt);
    if (!lida) {
        // Unread, the printer's workstation is not known: nobody is woken,
        // the job waits, and the operator is told why.
        errorClient = true;
        PrintWakeUp::instance()->reportServerUnread(prt.section(QLatin1Char(':'), 0, 0));
        return false;
    }
    const int id = *lida;
    if (id == 0)
        return false;
    // The server of the workstation that owns the printer, whatever host the
    // printer string was made on.
    int porta = 0;
    const std::optional<QString> ip = QueryUtility::ipServer(id, prt, &porta);
    if (!ip) {
        // Unread is no address: nobody is woken, the job waits, and the
        // operator is told why.
        errorClient = true;
        PrintWakeUp::instance()->reportServerUnread(prt.section(QLatin1Char(':'), 0, 0));
    } else if (ip->isEmpty() || porta == 0) {
        // The job waits in the queue until something else wakes its
        // workstation; the operator is told.
        errorClient = true;
        PrintWakeUp::instance()->reportNoServer(prt.section(QLatin1Char(':'), 0, 0));
    } else {
        PrintWakeUp::instance()->wake(*ip, porta);
    }
    return true;
}
