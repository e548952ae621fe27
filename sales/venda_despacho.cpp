// The dispatch of the selected orders of the delivery list: each leaves
// with the courier chosen in comboBox_entregador (SAIU PARA ENTREGA) or goes
// back to the counter (ENTRADA), the change the courier carries is recorded
// per payment, and the courier and the order's online channel are told.
//
// Everything the dispatch stores is one transaction. The courier's Telegram
// message, the iFood and web-shop status calls and the broker message go
// out only once it is committed: a dispatch that was rolled back tells
// nobody, and the transaction is never held open across the channels'
// time-outs.
#include "ui_venda.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/money.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "online/ifoodclient.h"
#include "online/ifoodrequests.h"
#include "online/statusfeedback.h"
#include "platform/telegram/telegrambot.h"
#include "printing/orderdescription.h"
#include "sales/venda.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Columns of the order list (QueryUtility::LerPedidos) the dispatch reads.
enum ListaColuna {
    ColPedido = 0, ColStatus = 1, ColEntrada = 2, ColCaixa = 3, ColEntregador = 4, ColEntrega = 6, ColHorario = 8,
    ColEndereco = 17, ColOrigem = 18, ColCorrelation = 20, ColObs = 21, ColDadosUser = 31
};

const QString kBalcao = QStringLiteral("Balcão");

// The list's amounts are texts with a comma between thousands.
Money valorListado(const QVariant &v)
{
    QString texto = v.toString();
    texto.remove(QLatin1Char(','));
    return Money::fromPlain(texto).value_or(Money());
}

// Field n of an online order's ":"-separated note; empty when it has fewer.
QString campo(const QStringList &campos, int n)
{
    return campos.size() > n ? campos.at(n) : QString();
}

// What the dispatch tells once it is stored.
struct Aviso {
    enum Canal { Telegram, Ifood, Moxaro } canal;
    QString destino;  // chat id, or the order's id at the channel
    QString texto;    // message, iFood delivery mode or the service's note
};
} // namespace

void Venda::on_comboBox_entregador_activated(const QString &)
{
    on_pushButton_entrega_2_clicked();
}

void Venda::on_pushButton_entrega_2_clicked()
{
    if (user_tipo != Role::Caixa) {
        Utility::critical(this, QStringLiteral("Seleção"), QStringLiteral("Somente CAIXA pode fazer essa atribuição!"));
        return;
    }
    const QItemSelectionModel *selecao = ui->tableView_buscapedido->selectionModel();
    const QModelIndexList celulas = selecao ? selecao->selectedIndexes() : QModelIndexList();
    if (modal_diario->rowCount() == 0 || celulas.isEmpty()) {
        Utility::critical(this, QStringLiteral("Seleção"), QStringLiteral("Nenhum pedido Selecionado"));
        return;
    }
    if (ui->comboBox_entregador->currentIndex() <= 0) {
        Utility::critical(this, QStringLiteral("Entrega"), QStringLiteral("Favor selecionar modo de entrega!"));
        return;
    }
    const QString entregador = ui->comboBox_entregador->currentText();
    const bool balcao = entregador == kBalcao;
    const int idEntregador = balcao ? 0 : ui->comboBox_entregador->currentData().toInt();
    if (!Utility::confirm_btn(QStringLiteral("Sair para entrega"), QStringLiteral("Entregas para %1\nConfirma?").arg(entregador),
                              this))
        return;

    auto falhaGravacao = [this]() {
        Utility::information(this, QStringLiteral("Entrega"), QStringLiteral("Erro na gravação de dados!"));
        ui->comboBox_entregador->setCurrentIndex(0);
    };

    Transaction transaction;
    if (!transaction.ok()) {
        falhaGravacao();
        return;
    }
    const QDateTime agora = Clock::now();
    const QString hora = agora.toString(QStringLiteral("hh")) + QLatin1Char(':') + agora.toString(QStringLiteral("mm"));

    // The chat of the chosen courier; the counter has none.
    qint64 chat = 0;
    for (int r = 0; idEntregador != 0 && r < modalcolab->rowCount(); ++r)
        if (modalcolab->record(r).value(QStringLiteral("id_usuario")).toInt() == idEntregador)
            chat = modalcolab->record(r).value(QStringLiteral("email")).toString().trimmed().toLongLong();

    QVariantList pedidos, status, nomes, horas, taxas, idsEntregador, caixas, nomesCaixa, enderecos;
    QVariantList pagtos, entregadores, caixasTransf, pedidosTransf, trocos, devidos, horarios;
    QList<Aviso> avisos;
    QList<int> vistos;
    bool ok = true;
    for (const QModelIndex &celula : celulas) {
        auto v = [&](int c) { return modal_diario->data(modal_diario->index(celula.row(), c)); };
        const int id = v(ColPedido).toInt();
        if (vistos.contains(id))
            continue;
        vistos << id;

        if (v(ColEntregador).toString() == kBalcao && !balcao) {
            transaction.rollback();
            Utility::critical(this, QStringLiteral("Entrega"), QStringLiteral("Pedido para retirada em balcão"));
            return;
        }
        const QStringList campos = v(ColObs).toString().split(QLatin1Char(':'));
        if (campo(campos, 8) == QLatin1String("PICKUP") && !balcao) {
            Utility::critical(this, QStringLiteral("Entregador"), QStringLiteral("Pedido para retirada no Balcão!"));
            continue;
        }
        if (v(ColStatus).toInt() == Status::Agendamento)
            continue;
        const QString caixa = v(ColCaixa).toString();
        if (!caixa.isEmpty() && caixa != user_logado) {
            Utility::critical(this, QStringLiteral("Entregador"),
                              QStringLiteral("Você não é o caixa responsável por esse pedido!"));
            continue;
        }

        pedidos << id;
        status << int(balcao ? Status::Entrada : Status::SaiuEntrega);
        nomes << entregador;
        horas << hora;
        taxas << (balcao ? Money() : valorListado(v(ColEntrega))).toSql();
        idsEntregador << idEntregador;
        caixas << user_id;
        nomesCaixa << user_logado;
        enderecos << v(ColEndereco).toInt();

        // A second dispatch replaces the first one's change records.
        QSqlQueryModel pagamentos;
        if (!ApagaTransf(id) || !LeFormaPagto(id, &pagamentos)) {
            ok = false;
            break;
        }
        if (idEntregador != 0) {
            for (int r = 0; r < pagamentos.rowCount(); ++r) {
                const QSqlRecord pagto = pagamentos.record(r);
                const Money devido = Money::fromVariant(pagto.value(QStringLiteral("valor")));
                const Money dado = Money::fromVariant(pagto.value(QStringLiteral("troco")));
                pagtos << pagto.value(QStringLiteral("id_formapagto"));
                entregadores << idEntregador;
                caixasTransf << user_id;
                pedidosTransf << id;
                trocos << (dado > devido ? dado - devido : Money()).toSql();
                devidos << devido.toSql();
                horarios << agora.toSecsSinceEpoch();
            }
        }

        if (!TokenTelegram.isEmpty() && chat != 0)
            avisos << Aviso{Aviso::Telegram, QString::number(chat),
                            Utility::MontaStrPedido(conn, id, v(ColEntregador).toString(), v(ColOrigem).toString(),
                                                    v(ColObs).toString(), v(ColHorario).toLongLong(), true)};

        const QString externo = v(ColCorrelation).toString();
        if (externo.isEmpty())
            continue;
        CorrelationID = externo;
        const QString entrada = v(ColEntrada).toString();
        if (entrada == QLatin1String("IFOOD")) {
            const QJsonObject usuario = QJsonDocument::fromJson(v(ColDadosUser).toString().toUtf8()).object();
            QString modo;
            if (!usuario.isEmpty())
                modo = usuario.value(QStringLiteral("modo")).toString();
            else
                modo = campos.size() > 9 ? campos.at(9) : QStringLiteral("DELIVERY");
            avisos << Aviso{Aviso::Ifood, externo, modo};
        } else if (entrada == QLatin1String("MOXARO")) {
            avisos << Aviso{Aviso::Moxaro, externo, campo(campos, 13)};
        }
    }

    if (ok && !pedidos.isEmpty())
        ok = GravarStatusPedido(pedidos, status, nomes, horas, taxas, idsEntregador, caixas, nomesCaixa, enderecos);
    if (ok)
        ok = GravaTransf(pagtos, entregadores, caixasTransf, pedidosTransf, trocos, devidos, horarios);
    if (!ok || !transaction.commit()) {
        transaction.rollback();
        falhaGravacao();
        return;
    }

    // Stored: now the courier and the channels are told.
    bool erroMoxaro = false;
    bool tokenLido = false;
    for (const Aviso &aviso : qAsConst(avisos)) {
        switch (aviso.canal) {
        case Aviso::Telegram:
            if (telegrambot)
                telegrambot->sendMessage(aviso.destino, aviso.texto);
            break;
        case Aviso::Ifood:
            if (!tokenLido) {
                iFood_token = Utility::getToken(iFood_token, &ifood_expira, ifood_clientid, ifood_clientsecret,
                                                ifood_username, ifood_password, ifood_hostname);
                tokenLido = true;
            }
            // Without a token iFood is not told; the order left all the same.
            if (iFood_token.isEmpty())
                break;
            if (aviso.texto == QLatin1String("DELIVERY"))
                Utility::dispatchOnline(aviso.destino, iFood_token);
            else
                Utility::readyToDeliver(aviso.destino, iFood_token);
            break;
        case Aviso::Moxaro:
            if (Moxaro_ID != 0
                && !QueryUtility::GravarMensagemBroker(
                    QStringLiteral("status:%1:%2:%3").arg(Moxaro_ID).arg(aviso.destino, QStringLiteral("3"))))
                erroMoxaro = true;
            if (!Utility::orderStatusApi(aviso.destino.toInt(), 3, aviso.texto))
                erroMoxaro = true;
            break;
        }
    }

    on_pushButton_buscapedido_clicked();
    if (erroMoxaro)
        Utility::critical(this, QStringLiteral("Entregador"), QStringLiteral("Erro na comunicação com Moxaro!!"));
}
