// Driving the sales screen's counter sale as the cashier does: the cart as
// the screen shows it, the finishing button, and a payment by cheque on the
// payment dialog, the one mode that opens no further dialog.
#pragma once

#include "app/globals.h"
#include "app/queryutility.h"
#include "checkout/fechamentoconta.h"
#include "sales/venda.h"
#include "tests/support/dialogdriver.h"

#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace SalesScreen {

inline QTableWidget *cartTable(Venda &v)
{
    return v.findChild<QTableWidget *>(QStringLiteral("tableWidget_carrinho_2"));
}

// The workstation's cart read again and shown with its totals, as the
// screen does after an item is added.
inline void showCart(Venda &v)
{
    QVERIFY(QueryUtility::ReadCart(hostname, v.cartModel()));
    v.showcart(cartTable(v));
    v.calculatotal();
    v.AtualizaTotal(1, v.findChild<QLabel *>(QStringLiteral("label_total_2")),
                    v.findChild<QLabel *>(QStringLiteral("label_valorentrega_2")),
                    v.findChild<QLabel *>(QStringLiteral("label_valor_2")));
}

// "Finalizar compra".
inline void press(Venda &v)
{
    QMetaObject::invokeMethod(&v, "on_pushButton_finalizarcompra_2_clicked");
}

// Pays on the next payment dialog by cheque, which opens no further dialog.
inline void payByCheque()
{
    whenModal<FechamentoConta>([](FechamentoConta *f) {
        auto *combo = f->findChild<QComboBox *>(QStringLiteral("comboBox_modopagamento"));
        combo->setCurrentIndex(combo->findData(Pagto::Cheque));
        QMetaObject::invokeMethod(f, "on_comboBox_modopagamento_activated", Q_ARG(int, combo->currentIndex()));
        f->findChild<QPushButton *>(QStringLiteral("pushButton_fecharconta"))->click();
    });
}

} // namespace SalesScreen
