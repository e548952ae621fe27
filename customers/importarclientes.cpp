#include "customers/importarclientes.h"
#include "ui_importarclientes.h"

#include "app/clock.h"
#include "app/filechooser.h"
#include "app/messagebox.h"
#include "app/queryutility.h"
#include "app/transaction.h"
#include "common/csvreader.h"
#include "common/formatters.h"
#include "customers/cliente.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTextStream>

namespace {
const QString kTitulo = QStringLiteral("Importacao de clientes");

// An empty field is stored as empty text, never as NULL.
QString texto(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Columns of the file and of the preview.
enum Campo { Nome = 0, Telefone, Rua, Numero, kCampos };
// Columns of the street rows of QueryUtility::lerRuasBairro.
enum RuaCol { RuaNome = 2, RuaBairro = 3, RuaBaiNu = 5, RuaLogNu = 6, RuaCep = 7 };
} // namespace

ImportarClientes::ImportarClientes(QWidget *parent)
    : QDialog(parent), ui(new Ui::ImportarClientes)
{
    ui->setupUi(this);
    modelcsv = new QStandardItemModel(this);
    estados = new QSqlQueryModel(this);
    cidades = new QSqlQueryModel(this);

    ui->comboBox_estados->addItem(QStringLiteral("Escolha o estado"), QStringLiteral("-"));
    if (QueryUtility::LerEstados(estados)) {
        for (int r = 0; r < estados->rowCount(); ++r)
            ui->comboBox_estados->addItem(estados->index(r, 0).data().toString(), estados->index(r, 1).data());
    } else {
        qWarning() << "ImportarClientes: estados não lidos";
    }
    ui->tableView_lista->setModel(modelcsv);
}

ImportarClientes::~ImportarClientes()
{
    delete ui;
}

void ImportarClientes::on_comboBox_estados_activated(int index)
{
    cidades->clear();
    estado = ui->comboBox_estados->itemData(index).toString();
    if (!QueryUtility::LerCidades(estado, cidades))
        qWarning() << "ImportarClientes: cidades não lidas";
    ui->comboBox_cidades->clear();
    ui->comboBox_cidades->addItem(QStringLiteral("Escolha a cidade"), QStringLiteral("0"));
    for (int r = 0; r < cidades->rowCount(); ++r)
        ui->comboBox_cidades->addItem(cidades->index(r, 0).data().toString(), cidades->index(r, 2).data());
    cidade.clear();
    loc_nu = 0;
}

void ImportarClientes::on_comboBox_cidades_activated(int index)
{
    loc_nu = ui->comboBox_cidades->itemData(index).toInt();
    cidade = ui->comboBox_cidades->itemText(index);
}

void ImportarClientes::on_pushButton_lercsv_clicked()
{
    const QString fileName = Utility::openFileName(this, QStringLiteral("Open CSV file"), QDir::currentPath(),
                                                   QStringLiteral("CSV (*.csv)"));
    if (fileName.isEmpty())
        return;
    modelcsv->clear();
    // A last line that ends in ';' is a customer as well.
    Utility::AnalizarCSV(fileName, modelcsv, true);
    MostrarCSV();
}

void ImportarClientes::MostrarCSV()
{
    const QStringList titulos{QStringLiteral("Nome"), QStringLiteral("Telefone"), QStringLiteral("Endereço"),
                              QStringLiteral("Número")};
    for (int c = 0; c < titulos.size() && c < modelcsv->columnCount(); ++c)
        modelcsv->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    ui->tableView_lista->setModel(modelcsv);
}

QString ImportarClientes::campo(int row, int col) const
{
    // A short line has no cell in its last columns.
    const QStandardItem *item = modelcsv->item(row, col);
    return item ? item->text() : QString();
}

void ImportarClientes::on_pushButton_importar_clicked()
{
    QList<QString> saida;
    int erros = 0;
    for (int r = 0; r < modelcsv->rowCount(); ++r) {
        const Resultado resultado = importarLinha(r);
        if (resultado == Resultado::Importado)
            continue;
        if (resultado == Resultado::Erro)
            ++erros;
        saida << QStringLiteral("%1; %2; %3; %4\n")
                     .arg(campo(r, Nome), campo(r, Telefone), campo(r, Rua), campo(r, Numero));
    }
    const bool gravado = gravarTexto(saida);
    if (erros == 0 && gravado) {
        Utility::information(this, kTitulo, QStringLiteral("Importação de clientes concluida!"));
        return;
    }
    QString texto = QStringLiteral("Importação de clientes não concluida!");
    if (erros > 0)
        texto += QStringLiteral("\n%1 linha(s) com erro na gravação de dados.").arg(erros);
    if (!gravado)
        texto += QStringLiteral("\nA lista de clientes não importados (usuarios.txt) não foi gravada.");
    Utility::critical(this, kTitulo, texto);
}

ImportarClientes::Resultado ImportarClientes::importarLinha(int row)
{
    bool vazia = true;
    for (int c = 0; c < modelcsv->columnCount(); ++c)
        vazia = vazia && campo(row, c).trimmed().isEmpty();
    // A blank line holds no customer and nothing to keep.
    if (vazia)
        return Resultado::Importado;
    int preenchidos = 0;
    while (preenchidos < kCampos && modelcsv->item(row, preenchidos))
        ++preenchidos;
    const QString nome = campo(row, Nome);
    const QString telefone = campo(row, Telefone);
    if (preenchidos < kCampos || nome.trimmed().isEmpty() || !Cliente::checkPhoneNumber(telefone))
        return Resultado::Rejeitado;

    // The customer and the address go in together; a customer whose street
    // is not found stays, to be given an address by hand.
    Transaction transacao;
    int id = procuraCliente(nome, telefone);
    if (id == 0) {
        id = inserirCliente(nome, telefone);
        if (id == 0)
            return Resultado::Erro;
    }
    QSqlQueryModel ruas;
    QueryUtility::lerRuasBairro(campo(row, Rua), QString(), loc_nu, &ruas);
    if (ruas.rowCount() != 1)
        return transacao.commit() ? Resultado::Rejeitado : Resultado::Erro;
    bool ok = false;
    const bool cadastrado = enderecoCadastrado(id, ruas.index(0, RuaLogNu).data().toInt(), campo(row, Numero), &ok);
    if (!ok)
        return Resultado::Erro;
    if (!cadastrado && inserirEndereco(id, campo(row, Numero), cidade, estado, &ruas) == 0)
        return Resultado::Erro;
    return transacao.commit() ? Resultado::Importado : Resultado::Erro;
}

int ImportarClientes::procuraCliente(const QString &nome, const QString &telefone)
{
    const QString digitos = Utility::returnNumbers(telefone.trimmed());
    QSqlQueryModel encontrados;
    QueryUtility::lerCliente(nome, &encontrados, 20);
    for (int r = 0; r < encontrados.rowCount(); ++r) {
        if (Utility::returnNumbers(encontrados.index(r, 2).data().toString().trimmed()) != digitos)
            continue;
        // Without a telephone only the same name is the same customer.
        if (digitos.isEmpty()
            && encontrados.index(r, 1).data().toString().trimmed().compare(nome.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        return encontrados.index(r, 0).data().toInt();
    }
    return 0;
}

int ImportarClientes::inserirCliente(const QString &nome, const QString &telefone)
{
    const QString fone = Utility::formatPhoneNumber(telefone);
    QSqlQuery query;
    query.prepare(QStringLiteral("insert into cliente (nome, fone, celular, email, obscliente, rg, cpf, nasc, cadastro)"
                                 " values (:nome, :fone, :celular, '', '', '', '', 0, :cadastro)"));
    query.bindValue(QStringLiteral(":nome"), texto(nome));
    query.bindValue(QStringLiteral(":fone"), fone);
    query.bindValue(QStringLiteral(":celular"), fone);
    query.bindValue(QStringLiteral(":cadastro"), Clock::epoch());
    if (!query.exec()) {
        qWarning() << "nao inseriu cliente" << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

bool ImportarClientes::enderecoCadastrado(int id, int logNu, const QString &numero, bool *ok)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("select id_endereco from endereco where id_cliente=:id and log_nu_sequencial=:log"
                                 " and numero=:numero limit 1"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":log"), logNu);
    query.bindValue(QStringLiteral(":numero"), texto(numero));
    *ok = query.exec();
    if (!*ok)
        qWarning() << "ImportarClientes::enderecoCadastrado" << query.lastError().text();
    return *ok && query.next();
}

int ImportarClientes::inserirEndereco(int id, const QString &numero, const QString &nomeCidade, const QString &ufe,
                                      QSqlQueryModel *endereco)
{
    if (!endereco || endereco->rowCount() < 1)
        return 0;
    auto rua = [endereco](int c) { return endereco->index(0, c).data(); };
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "insert into endereco (id_cliente, rua, numero, bloco, apto, bairro, cep, cidade, estado, bai_nu_sequencial,"
        " log_nu_sequencial, id_ruacondo, numruacondo, ativo) values (:id, :rua, :numero, '', 0, :bairro, :cep,"
        " :cidade, :estado, :bai_nu, :log_nu, 0, '', 1)"));
    query.bindValue(QStringLiteral(":id"), id);
    query.bindValue(QStringLiteral(":rua"), texto(rua(RuaNome).toString()));
    query.bindValue(QStringLiteral(":numero"), texto(numero));
    query.bindValue(QStringLiteral(":bairro"), texto(rua(RuaBairro).toString()));
    query.bindValue(QStringLiteral(":cep"), texto(rua(RuaCep).toString()));
    query.bindValue(QStringLiteral(":cidade"), texto(nomeCidade));
    query.bindValue(QStringLiteral(":estado"), texto(ufe));
    query.bindValue(QStringLiteral(":bai_nu"), rua(RuaBaiNu).toInt());
    query.bindValue(QStringLiteral(":log_nu"), rua(RuaLogNu).toInt());
    if (!query.exec()) {
        qWarning() << "nao inseriu " << query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toInt();
}

bool ImportarClientes::gravarTexto(const QList<QString> &lista)
{
    const QString pasta = Utility::existingDirectory(this, QStringLiteral("Escolha diretório para gravar usuarios.txt"),
                                                     QDir::currentPath());
    // No folder chosen: nothing is written anywhere else in its place.
    if (pasta.isEmpty())
        return false;
    QFile file(QStringLiteral("%1/usuarios.txt").arg(QDir::toNativeSeparators(pasta)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Você não tem permissão para gravar o arquivo"));
        qDebug() << " Could not open file for writing";
        return false;
    }
    QTextStream out(&file);
    for (const QString &linha : lista)
        out << linha;
    out.flush();
    const bool ok = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    if (!ok)
        Utility::critical(this, QStringLiteral("Erro"), QStringLiteral("Erro ao gravar o arquivo usuarios.txt"));
    return ok;
}
