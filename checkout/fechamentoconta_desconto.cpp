// What is taken off the bill: a discount, a voucher, a coupon code.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/clock.h"
#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta_p.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

using namespace FechamentoContaDetail;

// Sets the two deductions of the bill, valordesconto and voucher, from the keypad or from a coupon
// code, and marks a stored voucher as used. The typed paths may need a supervisor first and end in
// reaplicarEntrada, while the coupon path re-runs the checked down-payment handler and then
// AtualizaValores. The deductions live only in members until the order is written at closing.
void FechamentoConta::on_pushButton_desconto_clicked()
{
    // The && chain short-circuits, so supervisorAllows is reached only for a user without a
    // supervisor role, outside modes 2 and 6, with descontosenha on.
    if (!(user_tipo & kSupervisorRoles) && modo_tela != 2 && modo_tela != 6 && descontosenha != 0
        && !supervisorAllows()) {
        Utility::critical(this, QStringLiteral("Conceder Desconto"), QStringLiteral("Senha Incorreta"));
        return;
    }
    if (mododesconto == kModoDescontoNaoLido) {
        Utility::critical(this, QStringLiteral("Conceder Desconto"),
                          QStringLiteral("Não foi possível ler se o desconto é dado em percentual ou em reais: "
                                         "nenhum desconto foi dado.\nFeche o pagamento e abra-o de novo."));
        return;
    }
    const QString digitado = keypadTexto(this);
    // A typed minus sign is dropped, and text that is no number gives 0, so leaving the keypad
    // without Enter clears an earlier rate.
    taxadesconto = qAbs(digitado.toFloat());
    // The rate applies to the bill: in a table bill total already holds the
    // partial payments made. Typed in R$, the discount is read from the
    // digits themselves, to the centavo.
    valordesconto = mododesconto != 0 ? Money::fromPlain(digitado).value_or(Money()).abs() : total.percent(taxadesconto);
    ui->label_taxadesconto->setText(QString::number(double(taxadesconto), 'g', 6) + QStringLiteral("%"));
    ui->label_desconto->setText(tela(valordesconto));
    reaplicarEntrada(QStringLiteral("Desconto"), QStringLiteral("Selecione MODO DE ENTRADA para desconto!"));
}

void FechamentoConta::on_pushButton_voucher_clicked()
{
    if (!(user_tipo & kSupervisorRoles) && modo_tela != 2 && modo_tela != 6 && descontosenha != 0
        && !supervisorAllows()) {
        Utility::critical(this, QStringLiteral("Conceder Desconto"), QStringLiteral("Senha Incorreta"));
        return;
    }
    // Unlike the discount, a keypad left without Enter keeps the voucher already set.
    keypad(&voucher, this);
    voucher = voucher.abs();
    reaplicarEntrada(QStringLiteral("Voucher"), QStringLiteral("Selecione MODO DE ENTRADA para soma de Voucher!"));
}

void FechamentoConta::on_pushButton_cupom_clicked()
{
    if (ui->comboBox_modopagamento->currentIndex() == 0 && comboData() == 0) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Escolha forma de pagamento"));
        return;
    }
    // Cleared before the lookup, so a coupon replaces a typed voucher rather than adding to it; an
    // unknown code drops it too.
    voucher = Money();
    QSqlQueryModel cupons;
    if (QueryUtility::lerCupom(ui->lineEdit_cupom->text().toUpper(), &cupons) && cupons.rowCount() > 0) {
        const int last = cupons.rowCount() - 1;
        const int modoPag = cupons.index(last, 2).data().toInt();
        const int tipo = cupons.index(last, 4).data().toInt();
        const Money valor = cell(&cupons, last, 5);
        const float percentualCupom = percentual(&cupons, last, 5);
        if (modoPag != comboData()) {
            Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Forma de pagamento para cupom inválida!"));
            return;
        }
        // Column 5 is read both ways: with 10 there and a total of 200,00, type 2 gives a voucher
        // of 10,00 and type 1 a discount of 20,00.
        if (tipo == 2) {
            voucher = valor;
        } else if (tipo == 1) {
            taxadesconto = percentualCupom;
            valordesconto = total.percent(percentualCupom);
        }
        if (ui->radioButton_comEntrada->isChecked())
            on_radioButton_comEntrada_clicked();
        if (ui->radioButton_semEntrada->isChecked())
            on_radioButton_semEntrada_clicked();
    }
    AtualizaValores();
}

bool FechamentoConta::fechaVoucher(int idVoucher)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update voucher set uso=:uso where idVoucher=:id and uso=''"));
    query.bindValue(QStringLiteral(":uso"), Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")));
    query.bindValue(QStringLiteral(":id"), idVoucher);
    // Exactly one row must change: once uso is stamped, a second call for the same voucher matches
    // nothing and returns false.
    const bool ok = QueryUtility::exec(query) && query.numRowsAffected() == 1;
    qDebug() << "fechaVoucher" << query.lastError().text();
    return ok;
}
