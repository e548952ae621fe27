// One order of an order list: its description and lines, reprints, the
// fiscal coupon, cancellation, a new payment split, returns and the
// directions map. Tells the caller whether the order was changed.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>

class Login;
class QSqlQueryModel;
class QStandardItemModel;

namespace Telegram {
class Bot;
}

namespace Ui {
class ShowOrder;
}

class ShowOrder : public QDialog
{
    Q_OBJECT

public:
    // The CF-e SAT coupon dialog, installed by the main dialog; until it is
    // installed, F3 stays disabled. Opens the coupon dialog for (connection,
    // order id, order total, printer string, CPF/CNPJ). An order that is no
    // sale has no coupon to emit; one marked "VERIFICAR NO SAT" is settled
    // by F3 first. The cancellation (F4) cancels the order's coupon at the
    // device first, always.
    using AbrirCupomFiscal = std::function<void(Login *, int, Money, const QString &, const QString &)>;
    static void setCupomFiscal(AbrirCupomFiscal abrir);

    explicit ShowOrder(QWidget *parent = nullptr);
    ~ShowOrder() override;

    void setValues(Login *conexao, const QModelIndex &indice, QSqlQueryModel *lista, const QString &prtPedido,
                   const QString &prtComanda, Telegram::Bot *bot);
    bool readAtualizar() const { return atualizarDados; }
    // Runs the dialog modally for the order at indice of the list: the sales
    // screen's way in. True when the order was changed.
    static bool abrir(Login *conexao, const QModelIndex &indice, QSqlQueryModel *lista, const QString &prtPedido,
                      const QString &prtComanda, Telegram::Bot *bot);

    // The directions link from the shop to the order's destination.
    QUrl linkMapa() const;

private slots:
    void on_pushButton_prtPedido_clicked();
    void on_pushButton_prtComanda_clicked();
    void on_pushButton_cupomFiscal_clicked();
    void on_pushButton_cancelar_clicked();
    void on_pushButton_alterarPagto_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_mapa_clicked();

private:
    void showItens();
    // The coupon's state under the order and what F3 offers for it.
    void mostrarCupom();
    Money valorPedido(int row, QSqlQueryModel *model) const;
    // Queues the order's ticket for prt; false, the operator told why, when
    // it was not queued (a scheduled order, a printer or queue not reached).
    bool imprimirPedido(const QString &prt, int row, QSqlQueryModel *model, int tipo);
    [[nodiscard]] bool ApagaFormaPagto(int id);
    [[nodiscard]] bool CancelarPedido(int suId, const QString &suNome);
    // The order may be cancelled by this user, as the database has it now
    // (the operator told why not).
    [[nodiscard]] bool podeCancelar();
    // The cancellation in the books, in one transaction: payments, change
    // and instalments removed, status 32 with the supervisor. aviso gets the
    // managers' notice.
    [[nodiscard]] bool cancelarNoBanco(int suId, const QString &suNome, QString *aviso);
    [[nodiscard]] bool FinalizarPedido(int status, int l_entrega, int l_status, const QString &l_admin, int l_idadmin);
    void avisarCanal(const QString &correlationid, const QString &origem);
    QVariant valor(const char *coluna) const;
    Money dinheiro(const char *coluna) const;

    Ui::ShowOrder *ui;
    Login *conn = nullptr;
    int idPedido = 0;
    QSqlQueryModel *dados = nullptr;
    QSqlQueryModel *detalhe = nullptr;
    QSqlQueryModel *cliente = nullptr;
    QSqlQueryModel *modalloja = nullptr;
    QModelIndex index;
    QString prtCupom;
    QString prtComanda;
    Telegram::Bot *telegramBot = nullptr;
    bool atualizarDados = false;
    bool verificarNoSat = false; // a session of the order the device forgot
};
