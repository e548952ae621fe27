// Writes one finished sale: removes the cart rows (each exactly once), the
// order (or the table's open order, or the selected consignment order), one
// line per cart row, the instalments of a credit sale, the payment rows,
// the print jobs and the sale's mark (by which a commit whose answer was
// lost is settled), all in one transaction and in few statements. The sales window gathers what it knows into
// DadosVenda; nothing here touches a widget, so the writer can be driven
// directly.
#pragma once

#include "app/commitmark.h"
#include "app/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

class Login;
class QSqlQueryModel;

struct DadosVenda {
    int modo = 1; // 0 telephone, 1 counter, 2 table, 3 consignment, 4 credit sale
    QString printer1, printer2;
    QSqlQueryModel *cart = nullptr; // QueryUtility::ReadCart layout

    int idCliente = 0, idEndereco = 0;
    int idMesa = 0, numMesa = 0, numPessoas = 0;
    QString nomeComanda;
    int idConsignado = 0;
    Money totalConsig;

    Money total; // the cart total
    Money taxaEntrega;
    Money desconto;
    Money descontoEntrega; // delivery fee given away
    Money totalPromocao;
    Money voucher;
    int idVoucher = 0; // the customer's voucher the payment dialog applied
    Money troco;       // amount tendered
    bool embalagem = false;
    bool retirarBalcao = false;
    QString obsFinal;
    QString cpf;

    int modoPagto = 0;
    int numParcela = 1;
    bool pagtoEntrada = false;
    Money valorParcela;
    Money valorEntrada;
    QDateTime dataParcela;
    bool contaAberto = false;
    // One entry per payment row; amounts as the payment dialog lists them
    // (numbers or decimal text), read as Money when written.
    QVariantList pagtoValor, pagtoTroco, pagtoModo, pagtoBandeira, pagtoIdCaixa, pagtoData;
    // Per payment, the id of the mode it was taken in (modo_pag.id_modopag);
    // missing or 0 when only its bit is known.
    QVariantList pagtoIdModo;

    bool gaveta = false;
    // Prices a table order with the quantity promotions (the sales window's
    // checaPromocao), inside the sale's transaction.
    std::function<void(int idPedido)> promocaoMesa;
    // The fiscal coupon of the order, once the sale is committed (the caller
    // checks beforehand what would refuse it); false when it was not emitted.
    std::function<bool(int idPedido)> cupomFiscal;
};

class GravadorVenda
{
public:
    enum Resultado {
        Gravado = 0,
        SemEndereco = 1,
        SemModoPagto = 2,
        FalhaGravacao = 3,
        CupomRecusado = 4,
        ParcelaUnicaComEntrada = 5,
        // A table sale whose table has no open occupation: nothing is added
        // to another order.
        MesaNaoEncontrada = 6,
        // A cart row was already sold (another window of the same user and
        // workstation) or removed, or the window's cart can no longer be
        // read (its connection was opened again): nothing is written, and
        // the cart must be read again.
        CarrinhoAlterado = 7,
        // A cart line's quantity or price is out of bounds: nothing is
        // written; recusa() says which line and why.
        LinhaInvalida = 8,
        // The commit went out and its answer was lost, and the server could
        // not be asked yet whether it kept the sale: neither recorded nor
        // not recorded. marca() is how to ask (CommitSettler); once it is
        // known to be recorded, concluir() does what follows a sale.
        GravacaoIncerta = 9
    };

    explicit GravadorVenda(Login *conn) : m_conn(conn) {}

    // How long the sale's statements may wait on the server in all.
    static constexpr int kPrazoMs = 6000;

    // Writes the sale; the wake-ups of the printing workstations follow a
    // successful commit. pick-up at the counter zeroes dados.taxaEntrega and
    // dados.descontoEntrega.
    int gravar(DadosVenda &dados);

    int idPedido() const { return m_idPedido; }
    const QString &recusa() const { return m_recusa; }
    qint64 horario() const { return m_horario; }
    // The sale's commit lost its answer, and asking found it recorded (the
    // result is Gravado): the operator is told, with the order's number.
    bool confirmadaDepois() const { return m_confirmadaDepois; }
    // The mark of a sale whose result is GravacaoIncerta.
    const CommitMark &marca() const { return m_marca; }

    // What follows a recorded sale (the printers woken, the fiscal coupon),
    // for a sale that was GravacaoIncerta and is now known to be recorded
    // as order idPedido.
    void concluir(const DadosVenda &dados, int idPedido);

    // The fraction of every cart row: the flavour rows of one item carry the
    // number of consecutive flavours, every other row 1.
    static QList<int> fracoes(QSqlQueryModel *cart);
    // The hora written for every cart row: the rows of one item share it,
    // and no two items of the order do.
    static QList<qint64> horas(QSqlQueryModel *cart);
    // The status of a new order.
    static int statusNovoPedido(const DadosVenda &dados);

private:
    // One order line as the cart holds it.
    struct Linha {
        int idCardapio = 0;
        qint64 hora = 0;
        double qtde = 0;
        QString obs;
        Money preco;
        int fracao = 1;
    };

    // The steps of a sale, in the order gravar takes them. Each returns
    // Gravado, or the result that stops the sale (already logged); inside
    // the transaction a stop rolls everything back.
    int confereDados(const DadosVenda &d) const;
    int leCarrinho(const DadosVenda &d, QList<int> *idsCart, QVector<Linha> *itens);
    // Everything the transaction holds, step by step, up to the print jobs.
    int gravaVenda(DadosVenda &d, const QList<int> &idsCart, const QVector<Linha> &itens);
    int retiraDoCarrinho(const QList<int> &idsCart);
    int juntaMesa(DadosVenda &d, int *idPedidoMesa, Money *totalMesa);
    int gravaPedido(const DadosVenda &d, int idPedidoMesa, Money totalMesa);
    int gravaParcelas(const DadosVenda &d);
    int gravaPagamentos(const DadosVenda &d);
    int gravaItens(const QVector<Linha> &itens);
    int gastaVoucher(const DadosVenda &d);
    int gravaImpressoes(DadosVenda &d);
    // After the commit: wake the spoolers, then the fiscal coupon.
    void avisaImpressoras(const DadosVenda &d);
    void emiteCupom(const DadosVenda &d);

    int falha(int codigo, const QString &erro);

    Login *m_conn = nullptr;
    int m_idPedido = 0;
    qint64 m_horario = 0;
    QString m_recusa;
    bool m_confirmadaDepois = false;
    CommitMark m_marca;
};
