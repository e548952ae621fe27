#include "sales/vendacodbarras.h"
#include "ui_vendacodbarras.h"

#include "app/globals.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "widgets/delegates/numberformatdelegate.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlQueryModel>

namespace {
// Columns of the cart read.
enum { CartId = 0, CartQde = 4, CartItem = 5, CartTipo = 6, CartTamanho = 7, CartPreco = 9 };
// Columns of the entry found by its code.
enum { EntryCardapio = 0, EntryPreco = 5 };

const QString kTituloCodigo = QStringLiteral("Código de Barras");
} // namespace

VendaCodBarras::VendaCodBarras(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::VendaCodBarras)
    , cart(new QSqlQueryModel(this))
{
    ui->setupUi(this);
    ui->lineEdit_codbarras->setFocusPolicy(Qt::StrongFocus);
    ui->lineEdit_codbarras->setFocus();
    ui->tableView_cart->setModel(cart);
    lerCarrinho();
    CalculaTotal();
    MostrarCart();
}

VendaCodBarras::~VendaCodBarras()
{
    delete ui;
}

void VendaCodBarras::lerCarrinho()
{
    if (!QueryUtility::ReadCart(hostname, cart))
        qDebug() << "VendaCodBarras: o carrinho não pôde ser lido";
}

void VendaCodBarras::MostrarCart()
{
    for (int c : {0, 1, 2, 3, 8, 10, 11, 12})
        ui->tableView_cart->setColumnHidden(c, true);
    // The key that groups the rows of one item is of no use here.
    if (cart->columnCount() > 16)
        ui->tableView_cart->setColumnHidden(16, true);
    cart->setHeaderData(CartQde, Qt::Horizontal, QStringLiteral("Qtde"));
    cart->setHeaderData(CartItem, Qt::Horizontal, QStringLiteral("Item"));
    cart->setHeaderData(CartTipo, Qt::Horizontal, QStringLiteral("Categ."));
    cart->setHeaderData(CartTamanho, Qt::Horizontal, QStringLiteral("Tamanho"));
    cart->setHeaderData(CartPreco, Qt::Horizontal, QStringLiteral("Preço"));
    if (!ui->tableView_cart->itemDelegateForColumn(CartPreco))
        ui->tableView_cart->setItemDelegateForColumn(CartPreco, new NumberFormatDelegate(this));
}

void VendaCodBarras::CalculaTotal()
{
    total = Money();
    for (int r = 0; r < cart->rowCount(); ++r) {
        const double qde = cart->index(r, CartQde).data().toDouble();
        total += Money::fromVariant(cart->index(r, CartPreco).data()).times(qde);
    }
    ui->label_total->setText(total.toReais());
}

void VendaCodBarras::on_pushButton_fechar_clicked()
{
    close();
}

void VendaCodBarras::on_pushButton_ok_clicked()
{
    // The label: a prefix digit the shop's scale prints, five digits of the
    // item's code, and seven digits of the amount in thousandths of a real.
    const QString texto = ui->lineEdit_codbarras->text().trimmed();
    static const QRegularExpression etiqueta(QStringLiteral("^\\d{13}$"));
    if (!etiqueta.match(texto).hasMatch()) {
        Utility::information(this, kTituloCodigo, QStringLiteral("Digitação de código de barras inválido"));
        return;
    }
    codigo = texto.mid(1, 5).toInt();
    precoMilesimos = texto.mid(6, 7).toLongLong();

    QSqlQueryModel entrada;
    if (!QueryUtility::SearchbyID(codigo, &entrada)) {
        Utility::information(this, kTituloCodigo, QStringLiteral("Não foi possível procurar o item. Tente de novo."));
        return;
    }
    if (entrada.rowCount() == 0) {
        Utility::information(this, kTituloCodigo, QStringLiteral("Item não encontrado"));
        return;
    }
    const int idCardapio = entrada.index(0, EntryCardapio).data().toInt();
    const Money unitario = Money::fromVariant(entrada.index(0, EntryPreco).data());
    if (!unitario.isPositive() || precoMilesimos <= 0) {
        // Without a unit price (or an amount) there is no quantity to sell.
        Utility::information(this, kTituloCodigo,
                             QStringLiteral("O valor da etiqueta não dá uma quantidade para este item (preço %1).")
                                 .arg(unitario.toReais()));
        return;
    }
    // The weight to the millionth (as the cart prices it): the label's
    // thousandths of a real over the unit price's centavos, in whole numbers
    // so that no amount passes through a float.
    const qint64 qtdeMicro = (precoMilesimos * 100000 + unitario.cents() / 2) / unitario.cents();
    const double quantidade = double(qtdeMicro) / 1000000.0;
    if (!QueryUtility::InsertCart(user_id, idCardapio, float(quantidade), QString(), unitario, hostname,
                                  false)) {
        Utility::information(this, kTituloCodigo, QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    lerCarrinho();
    CalculaTotal();
    ui->lineEdit_codbarras->clear();
    ui->lineEdit_codbarras->setFocus();
}

void VendaCodBarras::on_pushButton_apagar_clicked()
{
    if (idcart == 0) {
        Utility::information(this, QStringLiteral("Apagar Item"), QStringLiteral("Selecione um item para apagar"));
        return;
    }
    if (!QueryUtility::DeleteIdTable(idcart, QStringLiteral("cart"), QStringLiteral("id_cart"))) {
        Utility::information(this, QStringLiteral("Apagar Item"), QStringLiteral("Erro na gravação de dados!"));
        return;
    }
    lerCarrinho();
    CalculaTotal();
    ui->lineEdit_codbarras->setFocus();
    idcart = 0;
}

void VendaCodBarras::on_tableView_cart_clicked(const QModelIndex &index)
{
    idcart = cart->index(index.row(), CartId).data().toInt();
}
