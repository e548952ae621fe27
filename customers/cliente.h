// The customer file and chooser: search, create and change customers and
// their delivery addresses, and, for telephone and delivery sales, pick one
// address whose delivery fee the dialog works out (by neighbourhood, or by
// street and distance, plus the condominium surcharge). Callers build it on
// the stack, run it modally and read the confirmed choice back.
#pragma once

#include "app/money.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class Login;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
struct TabelasCep;
namespace Utility {
struct WordFilter;
}

namespace Ui {
class Cliente;
}

class Cliente : public QDialog
{
    Q_OBJECT

public:
    // Screens above this one that the form's buttons open; installed once by
    // the main dialog. Until then the buttons stay off.
    using AbreVoucher = std::function<void(Login *, const QString &nome)>;
    using AbreOnline = std::function<void(Login *)>;
    static void setAbreVoucher(AbreVoucher abre);
    static void setAbreOnline(AbreOnline abre);

    // The chooser of the screens that need a customer: opens the dialog (on
    // the given customer and address when a text or a customer id is given)
    // and, when the operator confirmed, writes the customer and address ids.
    // False when it was closed without a choice.
    static bool escolher(Login *conn, const QString &texto, int *idCliente, int *idEndereco);
    // The same for an order put on the customer's account: resumo gets the
    // customer's name, telephones and address as lines to confirm.
    static bool escolherConta(Login *conn, int *idCliente, int *idEndereco, QString *resumo);

    explicit Cliente(Login *conexao, QWidget *parent = nullptr);
    ~Cliente() override;

    void SetValues(QString nomecliente, int idcliente, int idendereco);

    // The confirmed choice; all 0 when the dialog closed without one.
    int LerIDCliente() const { return idCliente; }
    int LerIDEndereco() const { return idEndereco; }
    Money lerTaxaEntrega() const { return taxaEntrega; }
    // The customer last shown and the address last chosen, confirmed or not.
    QString LerNomeCliente() const { return lernome; }
    QString LerFoneCliente() const { return lerfone; }
    QString LerCelularCliente() const { return lercelular; }
    QString LerRuaCliente() const { return lerrua; }
    QString LerNumCliente() const { return lernum; }
    QString LerBairroCliente() const { return lerbairro; }

    // A fee not found: -1,00, as the fee columns mark it.
    static constexpr Money kSemTaxa = Money::fromCents(-100);
    // The delivery-fee rule. calcTaxaEntrega: -1,00 for a negative distance;
    // else price x distance raised to the minimum and rounded up by the
    // shop's step, unless a distance band with a price above 0 covers it;
    // nothing when the bands could not be read.
    std::optional<Money> calcTaxaEntrega(Money precoKm, Money minimo, double km) const;
    static Money taxaEntregaKm(Money precoKm, double km, Money minimo);
    // valor plus the neighbourhood's extra; a fee not found stays -1,00;
    // nothing when the extra could not be read.
    static std::optional<Money> addTaxaExtra(int bai_nu, Money valor);
    static std::optional<Money> procuraBairro(int bai_nu);
    // The working fee: base fee plus the condominium surcharge, -1,00 while
    // no base fee was found.
    Money taxaAtual() const;
    // The working fee could not be read (a price setting, a km band, the
    // neighbourhood's fee or extra): no customer is confirmed with it.
    bool taxaNaoLida() const { return m_taxaNaoLida; }

    // The directions page from the shop to the address in the form.
    QUrl linkMapa() const;
    static QString formatCep(QString cep);
    static bool checkPhoneNumber(const QString &number);

    // Drops the customer and address being worked on and closes, confirming
    // nothing. The form has no button for it: the window's close does the
    // same, so it is no slot.
    void on_pushButton_cancelar_clicked();

private slots:
    void SearchData();

    void on_pushButton_gravar_clicked();
    void on_pushButton_fechar_2_clicked();
    void on_pushButton_apagar_clicked();
    void on_pushButton_fechar_clicked();
    void on_tableView_clientes_clicked(const QModelIndex &index);
    void on_tableView_clientes_doubleClicked(const QModelIndex &index);

    void on_tableView_endcadast_clicked(const QModelIndex &index);
    void on_tableView_endcadast_doubleClicked(const QModelIndex &index);
    void on_tableView_enderecos_clicked(const QModelIndex &index);
    void on_tableView_enderecos_doubleClicked(const QModelIndex &index);
    void on_pushButton_endereco_clicked();

    void on_comboBox_estados_activated(int index);
    void on_comboBox_cidade_activated(int index);

    void on_tableView_condominio_clicked(const QModelIndex &index);
    void on_tableView_condominio_activated(const QModelIndex &index);
    void on_pushButton_novocondo_clicked();
    void on_pushButton_novarua_clicked();

    void on_pushButton_coord_clicked();
    void on_pushButton_km_clicked();
    void on_pushButton_mapa_clicked();

    void on_pushButton_fone_clicked();
    void on_pushButton_celular_clicked();
    void on_pushButton_cpf_clicked();
    void on_pushButton_calendario_clicked();
    void on_pushButton_clicked();
    void on_pushButton_voucher_clicked();
    void on_pushButton_online_clicked();
    void on_pushButton_ranking_clicked();

private:
    // Columns of the customer list.
    enum ClienteCol { CliId = 0, CliNome, CliFone, CliCelular, CliEmail, CliObs, CliRg, CliCpf, CliNasc };
    // Columns of the address list.
    enum EnderecoCol {
        EndId = 0, EndCliente, EndRua, EndNumero, EndBloco, EndApto, EndBairro, EndCep, EndCidade, EndEstado,
        EndBaiNu, EndLogNu, EndAtivo, EndRuaCondo, EndNomeRuaCondo, EndNumRuaCondo, EndNomeCondo, EndValorCondo,
        EndIdCondo, EndKm, EndCoord
    };
    // Columns of the street list.
    enum RuaCol { RuaTipo = 0, RuaNome, RuaNomeCompleto, RuaBairro, RuaValor, RuaBaiNu, RuaLogNu, RuaCep, RuaIdEntrega };
    // Columns of the condominium street list.
    enum CondoCol {
        CondoIdRua = 0, CondoId, CondoNomeRua, CondoNome, CondoLogNome, CondoCep, CondoUf, CondoBairro, CondoCidade,
        CondoLogNu, CondoBaiNu, CondoLocNu, CondoNumero, CondoValor
    };
    // Columns of the shop row.
    enum LojaCol { LojaEndereco = 1, LojaNumero, LojaBairro, LojaCidade, LojaEstado, LojaMapas = 11, LojaCoord = 21 };

    // ---- customers
    void Task_SearchCliente(QString *procuranome);
    void lercliente(const QString &procura);
    void LerClientebyId(int id);
    void MostrarClientes();
    void AtualizaDados();
    void LimparCliente(bool flag);
    bool gravaCliente();

    // ---- addresses
    void lerendereco(int id);
    void MostrarEnderecos(bool novo);
    void SelecionaEndereco(int row);
    // Whether the shop delivers to the address of the row; nothing when it
    // could not be read.
    std::optional<bool> ChecaEndereco(int row, QSqlQueryModel *model) const;
    void SelLinhaEndereco(int row);
    // Whether the street (modo 0) or neighbourhood is outside the delivery
    // area; nothing when it could not be read.
    std::optional<bool> procura_naoentrega(int modo, int id) const;
    void LimparEndereco();

    // ---- street search
    void lerEstados(const QString &bdCep, QSqlQueryModel *model);
    void leCidadesbyUf(const QString &uf, QSqlQueryModel *model, const QString &bdCep);
    void lecidades2(const QString &bdCep, QSqlQueryModel *model);
    void carregaEstadosCidades();
    void escolheCidade(int index);
    void LerRuasEntrega(QString rua, QString bairro, QString cep, const QString &bdCep);
    void leruas_bairro(QString rua, QString bairro, QString cep, int tipo);
    void leruas_bairroV2(QString rua, QString bairro, QString cep, int tipo);
    bool leruas_rua(QString rua, QString bairro, QString cep);
    bool leruas_ruaV2(QString rua, QString bairro, QString cep);
    static bool checkFiltro(QString *rua, QString *bairro, QString *cep);
    // The neighbourhood-mode street query, written once for both postcode
    // layouts (leruas_bairro and leruas_bairroV2 name one each).
    void leruasBairro(const TabelasCep &tabelas, QString rua, QString bairro, QString cep, int tipo);
    static QString sqlRuasCidadePorBairro(const TabelasCep &tabelas, const Utility::WordFilter &nomeRua,
                                          const Utility::WordFilter &nomeBairro, int tipo);
    // Why no street can be found whatever is typed (no state or city chosen,
    // no street registered in the city, none in the delivery area), in the
    // operator's words; empty when the typed words are what found nothing.
    QString faltaParaRua() const;
    void MostrarRuas();
    void Task_SearchAddress(QString *nomerua, QString *nomebairro, QString *numCep);

    // ---- condominiums
    void Task_SearchCondo(QString *buscacondo);
    void MostrarRuasCondominio();
    void recarregaCondominios(const QString &filtro, int idCondo);

    // ---- distance and map
    QString origem(bool semBrancos) const;
    double medeRua(const QString &tipo, const QString &nome, const QString &cep, int logNu);
    double medeEndereco(int idEnd, double km, const QString &coord);
    bool buscaGoogleMaps(QString destino);
    bool updateKm(int logNu, const QString &km);
    void avisoConsulta(bool ligado);

    // ---- the fee
    // The price per km, the minimum and the rounding step; read again when
    // they could not be read before. False while they cannot be.
    bool lerTaxasKm();
    // The distance fee of km, with the neighbourhood's extra when bai_nu is
    // given; nothing when a part of it could not be read.
    std::optional<Money> taxaPorDistancia(double km, std::optional<int> bai_nu = std::nullopt);
    // Nothing: the fee could not be read (said on the label, and at the
    // confirmation).
    void setTaxaBase(std::optional<Money> base);
    void setTaxaExtra(Money extra);
    void mostraTaxa();
    bool taxaPorBairro() const;

    // ---- entry buttons
    void entradaFone(QString valor, QLineEdit *botao, const QString &msg);
    void entradaCPF(QString *valor, QPushButton *botao, const QString &msg);
    void aplicaCores();

    static AbreVoucher &abreVoucherInstalado();
    static AbreOnline &abreOnlineInstalado();
    QString lojaTexto(int coluna) const;
    QVariant endereco(int row, int coluna) const;

    Ui::Cliente *ui;
    Login *conn = nullptr;
    QSqlQueryModel *modal = nullptr;
    QSqlQueryModel *modalendereco = nullptr;
    QSqlQueryModel *modalloja = nullptr;
    QSqlQueryModel *modalruas = nullptr;
    QSqlQueryModel *modalestados = nullptr;
    QSqlQueryModel *modalcidades = nullptr;
    QSqlQueryModel *ruas = nullptr;
    QTimer spooler;

    // working and confirmed choice
    int id_cliente = 0;
    int id_endereco = 0;
    int idCliente = 0;
    int idEndereco = 0;
    Money taxaEntrega;
    int linha_cliente = 0;
    QString nomecliente;
    QString rgCliente, cpfCliente, cpfDigitado;
    qint64 aniversario = 0;
    QString lernome, lerfone, lercelular;
    QString lerrua, lernum, lerbairro;

    // address in the form
    int bai_nu = 0;
    int log_nu = 0;
    bool flagRua = false;
    QString coordCliente;
    QString distanciaEndereco;
    QString distanciaRua;
    double kmNovo = -1;
    double distanciaLoja = -1;

    // street search
    QString cidade, ufe;
    int loc_nu_sequencial = 0;
    QString nomerua, nomebairro, numCep;
    QString bdCep;

    // condominiums
    int id_condo = 0;
    int id_ruacondo = 0;
    QString nomecondo;
    QString buscacondo;

    // the fee rule's settings and state
    Money precoKm;       // R$ per km
    Money taxaMinima;    // minimum distance fee
    int arredonda = 0;   // rounding step
    bool taxasKmLidas = false;
    std::optional<Money> taxaBase; // empty: no fee found
    bool m_taxaNaoLida = false;
    Money taxa_extra;
    Money taxa_entrega = kSemTaxa;

    QString chaveMapas; // the shop's maps key, in the clear only here
    bool consultando = false; // a distance request is waiting
};
