// Several payments: the split dialog, and a payment shared out over the
// orders it pays.
#include "checkout/fechamentoconta.h"
#include "ui_fechamentoconta.h"

#include "app/globals.h"
#include "checkout/dividirpagamento.h"

void FechamentoConta::escolheVarios()
{
    ui->pushButton_desconto->setEnabled(false);
    if (modo_tela != 2)
        ui->pushButton_voucher->setEnabled(false);
    DividirPagamento dividir;
    dividir.SetValues(isFoodShop() ? valor_total : valor_entrada);
    dividir.setModal(true);
    dividir.exec();
    clearPayments();
    if (dividir.RowCount() > 0) {
        nformapagto = dividir.RowCount();
        nome_bandeira = QStringLiteral("Vários");
        for (const QVariant &v : dividir.LerValor())
            formapagto_valor << Money::fromVariant(v).toSql();
        for (const QVariant &v : dividir.LerTroco())
            formapagto_troco << Money::fromVariant(v).toSql();
        formapagto_modo = dividir.LerModo();
        formapagto_bandeira = dividir.LerBandeiras();
        formapagto_idcaixa = dividir.LerIDCaixa();
        formapagto_data = dividir.LerData();
        formapagto_idmodo = dividir.LerIdModo();
    } else {
        nformapagto = 0;
        comboToFirst();
        ui->pushButton_desconto->setEnabled(true);
    }
    ui->label_modopagto->setText(QStringLiteral("Vários"));
    modopagto = Pagto::Varios;
}

bool FechamentoConta::writePaymentsPerOrder(const QList<int> &pedidos, const QList<Money> &pesos)
{
    if (pedidos.size() <= 1)
        return writePayments(pedidos.isEmpty() ? id_pedido : pedidos.first());
    // Every entry of the payment lists is shared out over the orders in
    // proportion to what each one owes, so each order carries its own rows
    // and the rows still add up to what was paid.
    qint64 soma = 0;
    for (Money p : pesos)
        soma += qMax(Money(), p).cents();
    const QVariantList valor0 = formapagto_valor, troco0 = formapagto_troco, modo0 = formapagto_modo,
                       bandeira0 = formapagto_bandeira, caixa0 = formapagto_idcaixa, data0 = formapagto_data,
                       idModo0 = formapagto_idmodo;
    // Shares are whole centavos and the last order gets what is left, so
    // nothing is lost or gained in the split.
    auto parte = [&](Money amount, int i) {
        const qint64 peso = soma > 0 ? qMax(Money(), pesos.value(i)).cents() : 1;
        const qint64 todo = soma > 0 ? soma : pedidos.size();
        const qint64 num = amount.cents() * peso;
        return Money::fromCents(num >= 0 ? (num + todo / 2) / todo : -((-num + todo / 2) / todo));
    };
    QVector<Money> valorDado(valor0.size()), trocoDado(valor0.size());
    bool ok = true;
    for (int i = 0; ok && i < pedidos.size(); ++i) {
        const bool ultimo = i == pedidos.size() - 1;
        clearPayments();
        for (int j = 0; j < valor0.size(); ++j) {
            const Money v0 = Money::fromVariant(valor0.at(j));
            const Money t0 = Money::fromVariant(troco0.at(j));
            const Money valor = ultimo ? v0 - valorDado.at(j) : parte(v0, i);
            const Money troco = ultimo ? t0 - trocoDado.at(j) : parte(t0, i);
            valorDado[j] += valor;
            trocoDado[j] += troco;
            formapagto_valor << valor.toSql();
            formapagto_troco << troco.toSql();
            formapagto_modo << modo0.at(j);
            formapagto_bandeira << bandeira0.at(j);
            formapagto_idcaixa << caixa0.at(j);
            formapagto_data << data0.at(j);
            formapagto_idmodo << idModo0.value(j);
        }
        ok = writePayments(pedidos.at(i));
    }
    formapagto_valor = valor0;
    formapagto_troco = troco0;
    formapagto_modo = modo0;
    formapagto_bandeira = bandeira0;
    formapagto_idcaixa = caixa0;
    formapagto_data = data0;
    formapagto_idmodo = idModo0;
    return ok;
}
