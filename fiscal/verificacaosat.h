// An order marked "VERIFICAR NO SAT": the device no longer knows what it did
// with a session of the order (a sale, or the cancellation of its coupon),
// or the Daruma framework never answered a coupon call (it cannot be asked
// afterwards), so nothing is sent for the order by itself. The operator
// checks the device (or the treasury's portal) and says what it holds, each
// answer with a supervisor's password: the coupon found is recorded as the
// device's answer would have been (read back from its file when that is in
// the coupon folder, so that it goes to the accountant like any other; the
// framework keeps none there, and its coupon is typed by its key), or it is
// confirmed that there is none, and the order is then emitted, or
// cancelled, as any other. A framework call released so while it is still
// inside the framework keeps its answer: its coupon, if it closes one, is
// recorded before anything else is sent.
#pragma once

#include "app/money.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class Login;

namespace Ui {
class VerificacaoSat;
}

class VerificacaoSat : public QDialog
{
    Q_OBJECT

public:
    explicit VerificacaoSat(Login *conexao, QWidget *parent = nullptr);
    ~VerificacaoSat() override;

    // Reads what is to be checked of the order; false (the operator told)
    // when it has nothing to check or that cannot be read.
    bool SetValues(int pedido);
    // The order's check was settled here (or found settled meanwhile).
    bool LerResolvido() const { return resolvido; }

    // The dialog run modally for the order; true when the check was settled.
    static bool abrir(Login *conexao, int pedido, QWidget *parent);

    // A coupon's access key as typed or pasted: its 44 digits (blanks,
    // dots and a leading "CFe" left out); empty when it is not one of a
    // CF-e SAT (model 59) with its check digit right.
    static QString normalizarChave(const QString &texto);
    static bool chaveAcessoValida(const QString &digitos);

private slots:
    void on_comboBox_arquivos_activated(int index);
    void on_pushButton_registrar_clicked();
    void on_pushButton_nenhum_clicked();
    void on_pushButton_fechar_clicked();

private:
    // A coupon file of the coupon folder as read here.
    struct Arquivo {
        bool lido = false;
        bool cancelamento = false; // a CFeCanc
        QString id;                // its infCFe Id
        QString chaveCancelada;    // a cancellation's chCanc
        QString carimbo;           // dEmi and hEmi, "yyyyMMddhhmmss"
        QDateTime emissao;
        Money total;
    };
    static Arquivo lerArquivo(const QString &caminho);
    // The coupon folder's files that no order records and that may be the
    // one looked for: of its kind, emitted around the order's calls.
    void listarArquivos();
    // The supervisor who answers for what was found; false when refused.
    bool autorizar(QString *quem);

    Ui::VerificacaoSat *ui;
    Login *conn = nullptr;
    int pedido = 0;
    int tipo = 0;            // what the forgotten sessions were: 0 a sale, 1 a cancellation
    QString chaveCancelar;   // for a cancellation: the coupon it was to cancel
    qint64 primeiraChamada = 0;
    qint64 ultimaChamada = 0;
    bool resolvido = false;
};
