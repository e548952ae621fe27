// The order ticket: the customer copy of a counter, telephone, delivery or
// online order, the bill of a table or tab, the ticket of a batch sent to a
// table, and the kitchen copy of each of these per production sector.
#pragma once

#include "app/money.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>

class Login;

namespace Utility {
// Appends the ticket of job row indice of filaprn for the sector bit relat
// (1 customer copy, 2, 4, 8 ... kitchen sectors) to impressao; impressao
// unchanged when the job has no lines for that sector.
QByteArray ImprimirPedido(Login *conn, int indice, QSqlQueryModel *filaprn, QString Restaurante, QString Nickname,
                          int relat, QByteArray impressao, bool html, QString endereco, QString fone, QString cnpj);
}

class OrderTicket
{
public:
    struct Shop {
        QString nome;
        QString endereco;
        QString fone;
        QString cnpj;
    };

    OrderTicket(Login *conn, const QSqlQueryModel *fila, int indice, int relat, bool html);

    QByteArray render(QByteArray impressao, const Shop &shop, const QString &nickname);

private:
    // One order line as the ticket reads it, taken from the item rows once.
    struct Line {
        QString codigo;
        int tipomenu = 0;
        int hora = 0;
        int qtde = 0;
        QString nome;
        QString tamanho;
        QString obs;
        int fracao = 1;
        int idPreco = 0;
        Money preco;
        QString precoTexto; // compared as text, like the line comparison does
        QString tipo;
    };
    // The lines of one sold item (same group key), as row positions.
    struct Group {
        int hora = 0;
        QList<int> rows;
        int firstQtde = 0;
        QList<int> mergedGroups; // later identical items counted into this one
        int addedQtde = 0;
    };

    bool readLines();
    void readSettings();
    void readPayments();
    void groupLines();
    bool sameItem(const Group &a, const Group &b) const;

    void header(const Shop &shop);
    void orderLine();
    void packaging();
    void details();
    void detailsRegistered();
    void detailsOnline();
    void items();
    void totals();
    void footer();

    // The output builders, each appending to out.
    void line(const QString &text);
    void blank(int n);
    void bold(bool on);
    void expand(bool on);
    void italic(bool on);
    void center(bool on);
    void elite(bool on);

    QString field(int i) const;
    QString dados(const char *key) const;
    QString clienteCol(int column) const;
    bool registeredCustomer() const;
    bool onlineChannel() const;
    bool foodShop() const;

    Login *m_conn = nullptr;
    int m_relat = 1;
    bool m_html = false;

    // The job.
    int m_pedido = 0;
    int m_modo = 0;
    int m_relatorio = 0; // job kind without the kitchen flag
    bool m_cozinha = false;
    int m_nummesa = 0;
    qint64 m_comanda = 0;
    bool m_isentoServico = false;

    QString m_nickname;
    QByteArray out;
    QList<Line> m_lines;
    QList<Group> m_groups;
    QList<int> m_groupOfRow;
    QSqlQueryModel m_cliente;
    QJsonObject m_dadosUser;
    QStringList m_campos; // the final note split at ":"

    // Order fields of the first item row.
    Money m_desconto;
    Money m_total;
    Money m_entrega;
    Money m_servicoGravado;
    bool m_embalagem = false;
    QString m_observacao;
    int m_numPessoas = 0;
    QString m_userEntrada;
    int m_pagamento = 0;
    qint64 m_limite = 0;
    QString m_userEntrega;
    QString m_nomeMesa;
    bool m_isentoCouvert = false;

    // Settings read once per ticket.
    bool m_justificado = false;
    bool m_endExpandido = false;
    bool m_imprIdCozinha = false;
    bool m_imprTipoCozinha = false;
    bool m_qtdeLinha = false;
    bool m_beep = false;

    QString m_strPedido;
    QString m_data;
    QString m_pagto;
    QString m_modoCompra;
    Money m_totalAntecip;
    Money m_subtotal;
};
