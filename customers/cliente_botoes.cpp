// The entry buttons beside the customer fields (telephones and CPF on the
// keypad, the birthday) and the buttons that open other screens.
#include "ui_cliente.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "common/docnumbers.h"
#include "common/formatters.h"
#include "customers/bloqueioclientes.h"
#include "customers/cliente.h"
#include "customers/ranking.h"
#include "widgets/calendario.h"
#include "widgets/delegates/numberformatdelegate.h"
#include "widgets/screenhelpers.h"

#include <QDateTime>

// The field itself is the only store of the number, so its text is reduced to digits before the
// keypad opens on it. The result is written to the field before it is checked: a number that fails
// stays there after the message, to be corrected by another press.
void Cliente::entradaFone(QString valor, QLineEdit *botao, const QString &msg)
{
    const QString texto = Utility::tecladoTexto(Utility::returnNumbers(valor));
    const QString numero = texto.isEmpty() ? QString() : Utility::formatPhoneNumber(texto);
    botao->setText(numero.isEmpty() ? QStringLiteral("Clique") : numero);
    // The check gets numero, not the field's text, so after an empty entry it sees an empty string
    // and not "Clique".
    if (!checkPhoneNumber(numero))
        Utility::critical(this, msg, QStringLiteral("Favor corrigir número!"));
}

// Unlike the telephones, the digits are kept through valor and the button only displays them. They
// are stored before the check, so a CPF that fails remains in the caller's variable.
void Cliente::entradaCPF(QString *valor, QPushButton *botao, const QString &msg)
{
    *valor = Utility::tecladoTexto(Utility::returnNumbers(*valor));
    botao->setText(valor->isEmpty() ? QStringLiteral("Clique") : *valor);
    if (!Utility::ChecarCPF(*valor))
        Utility::critical(this, msg, QStringLiteral("Favor corrigir CPF!"));
}

void Cliente::on_pushButton_fone_clicked()
{
    entradaFone(ui->lineEdit_fone->text(), ui->lineEdit_fone, QStringLiteral("Fone"));
}

void Cliente::on_pushButton_celular_clicked()
{
    entradaFone(ui->lineEdit_celular->text(), ui->lineEdit_celular, QStringLiteral("Celular"));
}

void Cliente::on_pushButton_cpf_clicked()
{
    entradaCPF(&cpfDigitado, ui->pushButton_cpf, QStringLiteral("CPF"));
}

void Cliente::on_pushButton_calendario_clicked()
{
    Calendario calendario;
    calendario.SetValues(aniversario);
    calendario.setModal(true);
    calendario.exec();
    // Closed without a day picked: the birthday stays as it was.
    if (!calendario.dataEscolhida())
        return;
    aniversario = calendario.LerData();
    // The seconds are converted to local time and the year is left off the label: 951782400 shows
    // 29/02 in UTC but 28/02 three hours behind it.
    ui->label_datanasc->setText(QDateTime::fromSecsSinceEpoch(aniversario).toString(QStringLiteral("dd/MM")));
}

void Cliente::on_pushButton_clicked()
{
    // A block takes effect the next time a customer row is chosen here.
    BloqueioClientes dialog;
    dialog.SetValues(conn, lernome);
    dialog.setModal(true);
    dialog.exec();
}

void Cliente::on_pushButton_voucher_clicked()
{
    // The voucher screen asks for a manager itself when the user is none.
    if (abreVoucherInstalado())
        abreVoucherInstalado()(conn, lernome);
}

void Cliente::on_pushButton_online_clicked()
{
    // Runs before the check below, so the press is passed on even when no screen has been
    // installed.
    QueryUtility::gravaAuditoria(QStringLiteral("Cliente::on_pushButton_online_clicked"), false);
    // Calling an empty std::function throws, hence the test first.
    if (abreOnlineInstalado())
        abreOnlineInstalado()(conn);
}

void Cliente::on_pushButton_ranking_clicked()
{
    Ranking ranking;
    ranking.SetValues();
    ranking.setModal(false);
    // exec() returns only once the window closes, so the local object lives as long as it is
    // shown.
    ranking.exec();
}

void Cliente::aplicaCores()
{
    // cor("red") gives "QPushButton{ background-color: red }".
    auto cor = [](const char *c) { return QStringLiteral("QPushButton{ background-color: %1 }").arg(QLatin1String(c)); };
    ui->pushButton_apagar->setStyleSheet(cor("red"));
    ui->pushButton_endereco->setStyleSheet(cor("red"));
    ui->pushButton_fechar_2->setStyleSheet(cor("blue"));
    ui->pushButton_gravar->setStyleSheet(cor("darkgreen"));
    ui->pushButton_fechar->setStyleSheet(cor("darkRed"));
    ui->pushButton_coord->setStyleSheet(cor("yellow"));
    ui->pushButton_ranking->setStyleSheet(cor("yellow"));
    ui->pushButton_mapa->setStyleSheet(cor("lime"));
    // The flag is read only here, so a later change shows on the button at the next call.
    ui->pushButton_online->setStyleSheet(ifood_alarme ? cor("yellow") : cor("green"));
}
